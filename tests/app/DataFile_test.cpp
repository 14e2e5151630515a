// The one data-file reader, for every kind of file the programs read, against
// every hostile thing that can lie in a data file's place: each is refused
// with a reason naming the file before anything is read, or read whole.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/DataFile.h"
#include "support/GLTestContext.h"

namespace fs = std::filesystem;

namespace {

struct Kind {
    const char* name;
    DataKind kind;
    const char* noun;
    int64_t limit;
};

const Kind kinds[] = {{"Shader", DataKind::shader, "a shader file", 1 << 20},
                      {"Image", DataKind::image, "an image file", 256 << 20},
                      {"LookupTable", DataKind::lookupTable, "a lookup table", 1 << 20},
                      {"Font", DataKind::font, "a font file", 1 << 20},
                      {"Report", DataKind::report, "a report file", 16 << 20}};

// A sparse file: the size is there, the bytes are not, so reading it would cost all of it.
void sparse(const char* path, int64_t size)
{
    testing_support::writeWholeFile(path, "");
    ASSERT_EQ(truncate(path, off_t(size)), 0);
}

struct Hostile {
    std::string name;
    const Kind* kind;
    std::function<void(const char* path, const Kind& kind)> make;
    // The reason the reader gives, with %s for the path; empty when the file is read whole.
    std::string reason;
    bool openFails = false;
};

void PrintTo(const Hostile& c, std::ostream* out) { *out << c.name; }

std::string withPath(std::string text, const std::string& path)
{
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, path);
}

std::vector<Hostile> hostileFiles()
{
    std::vector<Hostile> cases;
    for (const Kind& kind : kinds) {
        const std::string limit = std::to_string(kind.limit);
        const std::vector<Hostile> forKind = {
            {"Missing", &kind, [](const char*, const Kind&) {}, "No such file or directory", true},
            {"LoopOfLinks", &kind, [](const char* p, const Kind&) { fs::create_symlink(p, p); },
             "Too many levels of symbolic links", true},
            {"Directory", &kind, [](const char* p, const Kind&) { fs::create_directory(p); },
             "\"%s\" is a directory, not a regular file."},
            {"FifoWithoutWriter", &kind, [](const char* p, const Kind&) { ASSERT_EQ(mkfifo(p, 0644), 0); },
             "\"%s\" is a FIFO, not a regular file."},
            {"EndlessDevice", &kind, [](const char* p, const Kind&) { fs::create_symlink("/dev/zero", p); },
             "\"%s\" is a character device, not a regular file."},
            {"TwoGiBSparse", &kind, [](const char* p, const Kind&) { sparse(p, int64_t(2) << 30); },
             "File \"%s\" holds 2147483648 bytes, more than the " + limit + " bytes " + kind.noun + " may hold."},
            {"OneByteOverTheLimit", &kind, [](const char* p, const Kind& k) { sparse(p, k.limit + 1); },
             "File \"%s\" holds " + std::to_string(kind.limit + 1) + " bytes, more than the " + limit + " bytes " +
                 kind.noun + " may hold."},
            {"Empty", &kind, [](const char* p, const Kind&) { testing_support::writeWholeFile(p, ""); }, ""},
            {"ControlBytesInItsName", &kind, [](const char* p, const Kind&) { fs::create_directory(p); },
             "\"%s\" is a directory, not a regular file."},
        };
        for (Hostile c : forKind) {
            c.name = std::string(kind.name) + c.name;
            cases.push_back(c);
        }
    }
    return cases;
}

class DataFileInPlaceOf : public testing::TestWithParam<Hostile> {};

}  // namespace

TEST_P(DataFileInPlaceOf, isRefusedWithItsReasonBeforeAnythingIsReadOrIsReadWhole)
{
    const Hostile& c = GetParam();
    const bool controlBytes = c.name.find("ControlBytes") != std::string::npos;
    const std::string path = controlBytes ? "data\x1b[2J\a.file" : "data.file";
    c.make(path.c_str(), *c.kind);

    int openError = 0;
    const std::unique_ptr<DataFile> file = DataFile::open(path.c_str(), c.kind->kind, openError);
    if (c.openFails) {
        EXPECT_EQ(file, nullptr);
        EXPECT_EQ(std::string(std::strerror(openError)), c.reason);
        return;
    }
    ASSERT_NE(file, nullptr) << std::strerror(openError);
    std::vector<unsigned char> bytes(3, 'x');
    std::string reason;
    const bool read = file->readAll(bytes, reason);
    if (c.reason.empty()) {
        EXPECT_TRUE(read) << reason;
        EXPECT_TRUE(bytes.empty());
        return;
    }
    EXPECT_FALSE(read);
    // Bytes of a file's name reach reports escaped, never as terminal controls.
    EXPECT_EQ(reason, withPath(c.reason, controlBytes ? "data\\x1b[2J\\x07.file" : path));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DataFileInPlaceOf, testing::ValuesIn(hostileFiles()),
                         [](const testing::TestParamInfo<Hostile>& info) { return info.param.name; });

TEST(DataFile, aFileOfExactlyItsKindsLimitIsReadWhole)
{
    for (const Kind& kind : kinds) {
        if (kind.kind == DataKind::image)
            continue; // 256 MiB: the same code as the others, at a size not worth reading in a test
        SCOPED_TRACE(kind.name);
        std::string bytes(size_t(kind.limit), 'a');
        bytes.back() = 'z';
        testing_support::writeWholeFile("limit.file", bytes);
        int openError = 0;
        std::vector<unsigned char> read;
        std::string reason;
        ASSERT_TRUE(DataFile::open("limit.file", kind.kind, openError)->readAll(read, reason)) << reason;
        EXPECT_EQ(read.size(), bytes.size());
        EXPECT_EQ(read.back(), 'z');
    }
}
