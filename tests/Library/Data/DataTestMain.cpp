// The test program's entry point. Started with --writer-process it is the
// child that the process tests kill (see WriterProcess.h).
#include "WriterProcess.h"

#include <gtest/gtest.h>

#include <string>

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--writer-process") return Testing::RunWriterProcess(argv[2], argv[3]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
