// The entry of every test program. Each test runs in an empty scratch folder of its own.
#include <gmock/gmock.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class ScratchFolder : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        std::string name = fs::temp_directory_path() / "zarel-test-XXXXXX";
        if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), name);
        folder_ = name;
        fs::current_path(folder_);
    }

    void OnTestEnd(const testing::TestInfo&) override {
        fs::current_path(folder_.parent_path());
        fs::remove_all(folder_);
    }

    fs::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolder);
    return RUN_ALL_TESTS();
}
