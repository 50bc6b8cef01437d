// Libraries opened when first needed: a missing library or function is one clear error.
#include "Engine/Core/LateLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Engine;

namespace {
// Opens real shared libraries through LateLibrary and checks both the bound function and the error
// texts. ErrorOf turns a LateLibraryError into its message, or a fixed text when nothing is
// thrown; other exceptions pass through.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const LateLibraryError& e) {
        return e.what();
    }
    return "(no error)";
}
} // namespace

TEST(LateLibraryTest, FunctionsComeFromTheFirstFileThatLoadsAndWhatIsMissingIsNamed) {
    // The C maths library is always there.
    LateLibrary maths("maths", {"libskyrung-missing.so.1", "libm.so.6"});
    // Starts null, so the assertion proves that Bind filled it in before it is called.
    double (*cosine)(double) = nullptr;
    maths.Bind(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0), 1.0);

    // Constructing the object is enough to throw once no candidate file loads.
    const std::string missing = ErrorOf([] { LateLibrary("SDL9", {"libskyrung-missing.so.1", "libskyrung-missing.so"}); });
    EXPECT_NE(missing.find("cannot load the SDL9 library"), std::string::npos) << missing;
    EXPECT_NE(missing.find("libskyrung-missing.so.1"), std::string::npos) << missing;
    EXPECT_EQ(missing.find('\n'), std::string::npos) << missing;

    // The message uses the name given to the constructor, not the file that loaded.
    const std::string noFunction = ErrorOf([&] { maths.Symbol("skyrung_no_such_function"); });
    EXPECT_NE(noFunction.find("the maths library has no skyrung_no_such_function"), std::string::npos) << noFunction;
}
