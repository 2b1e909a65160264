/*
 * Turns window events into new views of the plot or into cursor movements. Resizing, zooming and
 * changes of the traces all end in replot, which draws the request again and keeps the new view
 * only if that succeeds. Cursors and the zoom rectangle are laid over the finished drawing and use
 * the scale of graph_. Drawing alone changes nothing in the window: showTarget has to follow.
 */
#include "graphics/screen/exploration.h"

#include <utility>

#include "data/plot.h"
#include "graphics/display.h"
#include "graphics/plot_commands.h"
#include "graphics/screen/hooks.h"
#include "graphics/screen/qvt_library.h"
#include "shell/parse.h"
#include "util/text.h"

namespace zarel {

namespace {

void showTarget() {
    windowSystem().show(qvtlib_target());
}

WordChain plotwin_listVectors() {
    WordChain names;
    for (const VectorRef& vector : currentPlot()->vectors) names.push_back(vector->name);
    return names;
}

// A zoom rectangle may be dragged in either direction: 5 and 2 give the limits 2 to 5.
Limits limitsBetween(double a, double b) {
    return {std::min(a, b), std::max(a, b)};
}

}  // namespace

Exploration::Exploration(GraphRef graph, PlotCommand request) : view_{std::move(request)}, graph_(std::move(graph)) {
    showTarget();
    followSize();  // it may have changed while the graph was being drawn
}

void Exploration::handle(const WindowEvent& event) {
    const Pixel at = qvtlib_devicePixel(event.at);
    const std::size_t keyCursor = event.shift ? 1 : 0;
    switch (event.kind) {
        case EventKind::Resized: return followSize();
        case EventKind::Command: return runCommand(event.command);
        // One press can do both: it moves the first cursor, if the cursors are on, and starts the
        // rectangle if a zoom is armed.
        case EventKind::LeftPress: clickCursor(0, at); return beginZoom(at);
        case EventKind::RightPress: return clickCursor(1, at);
        case EventKind::Drag: return dragZoom(at);
        case EventKind::LeftRelease: return finishZoom(at);
        case EventKind::LeftArrow: return stepCursor(keyCursor, -1);
        case EventKind::RightArrow: return stepCursor(keyCursor, 1);
        case EventKind::ReadoutClosed: return switchCursors(false);
        case EventKind::CloseRequest: return;  // the window's own affair, like "Exit" and "About..."
    }
}

void Exploration::runCommand(MenuCommand command) {
    switch (command) {
        case MenuCommand::AddTrace: return addTraces();
        case MenuCommand::RemoveTrace: return removeTrace();
        // A view made of the request alone has no zoom, so the limits of the request itself apply
        // again.
        case MenuCommand::ZoomNormal: return replot({view_.request});
        case MenuCommand::ZoomArea: zoomArmed_ = true; return windowSystem().setPointer(PointerShape::Cross);
        case MenuCommand::ToggleCursors: return switchCursors(!cursors_);
        case MenuCommand::Exit:
        case MenuCommand::About: return;
    }
}

// Changes to the view, or stays with the present one when it cannot be drawn. The cursors vanish until they are moved.
void Exploration::replot(View view) {
    // Makes the plain drawing the target again; otherwise showTarget could show the overlay with
    // its old cross or rectangle.
    qvtlib_endOverlay();
    if (draw(view)) {
        view_ = std::move(view);
    } else {
        // The failed attempt may have touched the bitmaps already, so the view that is still in
        // force is drawn once more.
        draw(view_);
    }
    showTarget();

    if (!cursors_) return;
    for (PlotCursor& cursor : *cursors_) plotwin_refitCursor(cursor, *graph_);
    showReadout();
}

bool Exploration::draw(const View& view) {
    // The zoom goes into a copy. Written into the view's own request, its limits would outlast the
    // zoom.
    PlotCommand request = view.request;
    if (view.zoom) {
        request.keywords.xLimit = view.zoom->x;
        request.keywords.yLimit = view.zoom->y;
    }
    const GraphRef graph = drawPlot(request);
    vec_gc();
    // A failed plot leaves the previous graph in place, so the cursors and the zoom have a scale
    // to work with.
    if (graph) graph_ = graph;
    return graph != nullptr;
}

void Exploration::followSize() {
    // Compares with the bitmap that was last drawn, so a resize event without a new size costs no
    // plot. The new view carries no zoom.
    if (windowSystem().clientSize() != qvtlib_target().size()) replot({view_.request});
}

void Exploration::addTraces() {
    const std::optional<std::string> text = windowSystem().askTracesToAdd(plotwin_listVectors());
    if (!text) return;
    PlotCommand request = view_.request;
    for (std::string& word : wlist_unmark(parseGivenLine(txt_tolower(*text)))) request.words.push_back(std::move(word));
    // Keywords typed with the new traces must leave the words, which would otherwise be taken for
    // expressions.
    takePlotKeywords(request);
    replot({std::move(request)});
}

void Exploration::removeTrace() {
    PlotCommand request = view_.request;
    const std::optional<std::string> trace = windowSystem().askTraceToRemove(request.words);
    if (!trace) return;
    if (request.words.size() == 1) return windowSystem().showMessage(windowCaption, "You can't delete all traces!");
    wlist_remove(request.words, *trace);
    replot({std::move(request)});

    // The remaining curves have been renumbered.
    if (!cursors_) return;
    // The refit in replot keeps the curve's number, which may now mean another curve: once curve 0
    // of three is gone, number 1 is the former number 2.
    cursors_ = plotwin_resetCursors(*graph_);
    showReadout();
}

void Exploration::beginZoom(Pixel press) {
    // A press on the edge or outside the plot area leaves the zoom armed for the next press.
    if (!zoomArmed_ || !plotwin_plotArea(*graph_).surrounds(press)) return;
    zoomCorner_ = press;
    windowSystem().setPointer(PointerShape::Hidden);
}

void Exploration::dragZoom(Pixel to) {
    if (!zoomCorner_) return;
    // Each overlay begins as a new copy of the drawing, which removes the rectangle of the
    // previous drag event.
    qvtlib_beginOverlay();
    qvtlib_rect(*zoomCorner_, plotwin_plotArea(*graph_).nearest(to));
    showTarget();
}

void Exploration::finishZoom(Pixel release) {
    if (!zoomCorner_) return;
    // Both corners are converted before replot exchanges graph_, since their pixels belong to the
    // old scale. A release outside the plot area counts as one on its edge.
    const Point a = disp_pixelToData(*graph_, *zoomCorner_);
    const Point b = disp_pixelToData(*graph_, plotwin_plotArea(*graph_).nearest(release));
    zoomCorner_.reset();
    zoomArmed_ = false;
    windowSystem().setPointer(PointerShape::Arrow);
    replot({view_.request, Zoom{limitsBetween(a.x, b.x), limitsBetween(a.y, b.y)}});
}

void Exploration::switchCursors(bool on) {
    windowSystem().relabel(MenuCommand::ToggleCursors, on ? "Disable" : "Enable");
    if (on) {
        cursors_ = plotwin_resetCursors(*graph_);
        return showCursors();
    }
    cursors_.reset();
    windowSystem().closeReadout();
    qvtlib_endOverlay();
    showTarget();
}

void Exploration::clickCursor(std::size_t which, Pixel click) {
    if (!cursors_) return;
    plotwin_clickCursor((*cursors_)[which], *graph_, click);
    showCursors();
}

void Exploration::stepCursor(std::size_t which, int columns) {
    if (!cursors_) return;
    PlotCursor& cursor = (*cursors_)[which];
    // At the edge of the plot area the move is refused and nothing is redrawn.
    if (plotwin_moveCursor(cursor, *graph_, {cursor.asked.x + columns, cursor.asked.y})) showCursors();
}

void Exploration::showCursors() {
    // Needs cursors_ to be set; the callers check or set it first.
    plotwin_drawCursors(*cursors_, *graph_);
    showTarget();
    showReadout();
}

void Exploration::showReadout() const {
    windowSystem().showReadout(plotwin_readout(*cursors_, *graph_));
}

}  // namespace zarel
