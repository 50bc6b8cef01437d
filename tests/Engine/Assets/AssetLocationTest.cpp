// Where the asset folder is: the folder asked for, the installed layout
// beside the program, the build's layout, and the one-line errors.
#include "Engine/Assets/AssetLocation.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Gives the message of the AssetError, or an empty string when a folder was found. An unexpected
// success therefore fails the checks that look for a fragment. Errors of other types pass through
// and fail the test.
std::string ErrorOf(const fs::path& chosen, const fs::path& program) {
    try {
        AssetLocation::Find(chosen, program, "skyrung");
    } catch (const AssetError& e) {
        return e.what();
    }
    return "";
}

TEST(AssetLocationTest, TheInstalledLayoutThenTheBuildsLayoutBesideTheProgram) {
    Testing::TempDir dir;
    fs::create_directories(dir / "usr/bin");
    fs::path program = dir / "usr/bin/skyrung";
    // The temporary stream closes at the end of the statement, leaving a small file in the
    // program's place.
    std::ofstream(program) << "x";
    // Both places follow from the program's own path: up from usr/bin to usr/share plus the name,
    // then "assets" in the same folder. Neither exists yet, so candidates are listed without being
    // checked.
    EXPECT_EQ(AssetLocation::Candidates(program, "skyrung"),
              (std::vector<fs::path>{dir / "usr/share/skyrung", dir / "usr/bin/assets"}));

    // Only the build's folder: it is taken.
    fs::create_directories(dir / "usr/bin/assets");
    // An empty path means that no folder was asked for.
    EXPECT_EQ(AssetLocation::Find({}, program, "skyrung"), dir / "usr/bin/assets");
    // The installed one comes first.
    fs::create_directories(dir / "usr/share/skyrung");
    EXPECT_EQ(AssetLocation::Find({}, program, "skyrung"), dir / "usr/share/skyrung");
    // The folder asked for wins over both.
    fs::create_directories(dir / "mine");
    EXPECT_EQ(AssetLocation::Find(dir / "mine", program, "skyrung"), dir / "mine");
}

TEST(AssetLocationTest, AFolderThatCannotBeUsedIsOneLineNamingIt) {
    Testing::TempDir dir;
    std::ofstream(dir / "file") << "x";
    // Nothing is created at this path, so the third case finds neither candidate.
    fs::path program = dir / "bin/skyrung";
    struct Case {
        const char* name;
        fs::path chosen;
        std::string fragment;
    };
    const Case cases[] = {
        {"asked for, missing", dir / "none", "the asset folder " + (dir / "none").string() + " does not exist"},
        {"asked for, a file", dir / "file", "the asset folder " + (dir / "file").string() + " is not a folder"},
        {"none beside the program", {},
         "the game's assets cannot be found in " + (dir / "share/skyrung").string() + " or " +
             (dir / "bin/assets").string() + "; use --assets DIR"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.chosen, program);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
        // An empty message would pass this check, but not the one before it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
    // With no program path either, the advice must still be given.
    EXPECT_NE(ErrorOf({}, {}).find("use --assets DIR"), std::string::npos);
    // The build's layout that is a file, not a folder.
    fs::create_directories(dir / "bin");
    // Made only after the table has run, since its third case needs this path to be absent.
    std::ofstream(dir / "bin/assets") << "x";
    EXPECT_NE(ErrorOf({}, program).find("is not a folder"), std::string::npos);
}

TEST(AssetLocationTest, AFolderWithoutReadRightsIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
    Testing::TempDir dir;
    fs::create_directories(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::none);
    std::string error = ErrorOf(dir / "locked", dir / "bin/skyrung");
    // The rights are given back before the check, so that the temporary folder can be removed
    // whatever the result.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(AssetLocationTest, TheRunningProgramKnowsItsOwnFile) {
    fs::path self = AssetLocation::ProgramFile();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self));
}

} // namespace
