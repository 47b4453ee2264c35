// The archive tool, run as its binary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/archive_writer.h"
#include "archive/member_stream.h"
#include "gfx/bitmap_header.h"
#include "gfx/bitmap_loader.h"
#include "gfx/png_file.h"
#include "gfx/surface.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

using test::Bytes;
using test::TempGameDir;

// The status is the exit code, or -1 when the command could not be started or did not exit
// normally, so such a failure cannot pass for one of the codes the tests expect.
struct Result {
  int status;
  std::string out;  // standard output and error together
};

// The arguments reach the shell as they are, so a test quotes for itself: '' passes an empty name,
// and quotes keep the bytes of a Shift-JIS name together.
Result tool(const std::string& arguments) {
  const std::string command = std::string("'") + HARLO_ARCHIVE_TOOL + "' " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  Result result{-1, ""};
  if (!pipe) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  // pclose gives a wait status, not the exit code: on Linux an exit code of 2 arrives as 512 and
  // has to be unpacked before it can be compared.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs in the test's current directory, as the tool does, so a relative name means the same file
// to both. Just the exit code comes back; a test that needs the output redirects it to a file.
int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveTools() { return shell("command -v tar >/dev/null 2>&1 && command -v gunzip >/dev/null 2>&1") == 0; }

// Gives the same bytes for the same n, so a test can call it again for the expected contents
// instead of keeping a copy. Bytes 0, 1 and 2 are 0, 131 and 6 (262 cut to eight bits); from index
// 32 the shifted part counts too, and 4192 ^ 1 is cut to 97.
Bytes sample(size_t n) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i * 131) ^ (i >> 5));
  return out;
}

// Three files in folders of their own, one of them with a Shift-JIS name.
struct Sources {
  std::string sjisName = test::shiftJis("背景.bmp");
  // The paths are relative, so the tests declare their TempGameDir first and the sources second.
  Sources() {
    std::filesystem::create_directories("src/pictures");
    std::filesystem::create_directories("src/sounds");
    test::writeFile("src/pictures/back01.bmp", test::makeBmp(40, 30, test::Rgb{10, 20, 30}));
    test::writeFile("src/sounds/se01.wav", sample(50000));
    test::writeFile("src/pictures/" + sjisName, Bytes());
  }
};

TEST(ArchiveTool, CreatedArchivesListAndUnpackWithTarAndGunzip) {
  TempGameDir dir;
  Sources sources;
  ASSERT_EQ(tool("create ga src/pictures/back01.bmp src/sounds/se01.wav 'src/pictures/" + sources.sjisName + "'").status, 0);

  const Result listing = tool("list ga");
  EXPECT_EQ(listing.status, 0);
  const std::string bmpSize = std::to_string(test::readFileBytes("src/pictures/back01.bmp").size());
  // Entries count from 0 in the order of the arguments, and a member is named by the last part of
  // its path.
  EXPECT_NE(listing.out.find("0\tback01.bmp\t"), std::string::npos) << listing.out;
  // The size at the end of a row is compared with the source; the compressed size before it is
  // left out because it depends on the compressor.
  EXPECT_NE(listing.out.find("\t" + bmpSize + "\n"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("1\tse01.wav\t"), std::string::npos);
  EXPECT_NE(listing.out.find("\t50000\n"), std::string::npos);
  EXPECT_NE(listing.out.find("2\t" + sources.sjisName + "\t"), std::string::npos);
  // The two zero blocks at the end are entries without a name or gzip data.
  EXPECT_NE(listing.out.find("3\t\t0\t-\n4\t\t0\t-\n"), std::string::npos) << listing.out;

  if (!haveTools()) GTEST_SKIP() << "tar or gunzip missing";
  ASSERT_EQ(shell("tar -tvf ga > tar-listing"), 0);
  const Bytes tarListing = test::readFileBytes("tar-listing");
  const std::string text(tarListing.begin(), tarListing.end());
  // The space before the name and the line end after it show that the folder is not stored:
  // src/pictures/back01.bmp would have a slash there.
  EXPECT_NE(text.find(" back01.bmp\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" se01.wav\n"), std::string::npos) << text;
  ASSERT_EQ(::mkdir("unpacked", 0755), 0);
  // Each member is gzip data under its plain name. gunzip refuses a file without a known suffix,
  // so it is fed through standard input.
  ASSERT_EQ(shell("cd unpacked && tar -xf ../ga && gunzip -c < back01.bmp > back01.out"
                  " && gunzip -c < se01.wav > se01.out"),
            0);
  EXPECT_EQ(test::readFileBytes("unpacked/back01.out"), test::readFileBytes("src/pictures/back01.bmp"));
  EXPECT_EQ(test::readFileBytes("unpacked/se01.out"), sample(50000));
}

TEST(ArchiveTool, ExtractsAllOrTheNamedMembersAndReplacesFiles) {
  TempGameDir dir;
  Sources sources;
  ASSERT_EQ(tool("create wa src/sounds/se01.wav src/pictures/back01.bmp").status, 0);

  // No folder named out has been made yet, so extract has to create it.
  EXPECT_EQ(tool("extract wa out").status, 0);
  EXPECT_EQ(test::readFileBytes("out/se01.wav"), sample(50000));
  EXPECT_EQ(test::readFileBytes("out/back01.bmp"), test::readFileBytes("src/pictures/back01.bmp"));

  // An existing file is replaced, and a link planted at a name is replaced
  // rather than written through.
  test::writeFile("precious", std::string("keep me"));
  ASSERT_EQ(::unlink("out/se01.wav"), 0);
  ASSERT_EQ(::symlink("../precious", "out/se01.wav"), 0);
  ASSERT_EQ(::mkdir("only", 0755), 0);
  test::writeFile("only/back01.bmp", std::string("old"));
  EXPECT_EQ(tool("extract wa out se01.wav").status, 0);
  EXPECT_EQ(test::readFileBytes("precious"), test::toBytes("keep me"));
  EXPECT_FALSE(std::filesystem::is_symlink("out/se01.wav"));
  EXPECT_EQ(test::readFileBytes("out/se01.wav"), sample(50000));

  EXPECT_EQ(tool("extract wa only back01.bmp").status, 0);
  EXPECT_EQ(test::readFileBytes("only/back01.bmp"), test::readFileBytes("src/pictures/back01.bmp"));
  EXPECT_FALSE(test::fileExists("only/se01.wav"));

  // One unknown name is enough for status 1, even though back01.bmp is in the archive.
  const Result missing = tool("extract wa only nothing.bmp back01.bmp");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("nothing.bmp: no such member"), std::string::npos) << missing.out;
}

TEST(ArchiveTool, SourceDateEpochMakesTheSameFilesTheSameArchive) {
  TempGameDir dir;
  Sources sources;
  // Package builds set it for every command, the tests too.
  ::unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_EQ(tool("create one src/sounds/se01.wav").status, 0);
  // The contents stay as they were and the modification time moves, so a difference between the
  // archives can only come from a time.
  ASSERT_EQ(shell("touch -d 2030-01-01 src/sounds/se01.wav"), 0);
  ASSERT_EQ(tool("create two src/sounds/se01.wav").status, 0);
  EXPECT_NE(test::readFileBytes("one"), test::readFileBytes("two"));  // the times differ

  // Set in the test process, the variable is inherited by the tools started from here on, until it
  // is unset again.
  ASSERT_EQ(::setenv("SOURCE_DATE_EPOCH", "1767225600", 1), 0);
  ASSERT_EQ(tool("create two src/sounds/se01.wav").status, 0);
  ASSERT_EQ(shell("touch -d 2032-01-01 src/sounds/se01.wav"), 0);
  ASSERT_EQ(tool("create three src/sounds/se01.wav").status, 0);
  ::unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(test::readFileBytes("two"), test::readFileBytes("three"));
}

TEST(ArchiveTool, NamesThatLeaveTheFolderAreRefused) {
  TempGameDir dir;
  const Bytes good = gzipCompress(test::toBytes("data"));
  // The image is built directly because create keeps just the last part of a path and could not
  // store these names.
  test::writeFile("ga", tarImage({{"../evil", good}, {"sub/evil", good}, {".", good}, {"..", good},
                                  {"/etc/evil", good}, {"fine.bmp", good}}));
  ASSERT_EQ(::mkdir("out", 0755), 0);
  const Result all = tool("extract ga out");
  EXPECT_EQ(all.status, 1);
  for (const char* name : {"\"../evil\"", "\"sub/evil\"", "\".\"", "\"..\"", "\"/etc/evil\""})
    EXPECT_NE(all.out.find(std::string(name) + ": not a plain file name"), std::string::npos) << name << all.out;
  // The zero blocks at the end are skipped without a word.
  EXPECT_EQ(all.out.find("entry 6"), std::string::npos) << all.out;
  EXPECT_EQ(test::readFileBytes("out/fine.bmp"), test::toBytes("data"));
  EXPECT_FALSE(test::fileExists("evil"));
  EXPECT_FALSE(std::filesystem::exists("out/sub"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("out")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);

  // Names on the command line pass the same test. ../evil is in the archive, so the answer has to
  // be about the name and not about a missing member.
  const Result named = tool("extract ga out ../evil ''");
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.out.find("\"../evil\": not a plain file name"), std::string::npos) << named.out;
  EXPECT_NE(named.out.find("\"\": not a plain file name"), std::string::npos) << named.out;
  EXPECT_FALSE(test::fileExists("evil"));
}

TEST(ArchiveTool, DamagedAndForeignMembersAreReportedAndNotWritten) {
  TempGameDir dir;
  Bytes cut = gzipCompress(sample(40000));
  // Half the data keeps the gzip header but never reaches the end of the deflate data, which tells
  // damage apart from a member that is not gzip.
  cut.resize(cut.size() / 2);
  test::writeFile("wa", tarImage({{"cut.wav", cut}, {"text.txt", test::toBytes("not gzip")},
                                  {"twin", gzipCompress(test::toBytes("first"))},
                                  {"twin", gzipCompress(test::toBytes("second"))}}));
  const Result listing = tool("list wa");
  EXPECT_EQ(listing.status, 0);
  EXPECT_NE(listing.out.find("0\tcut.wav\t" + std::to_string(cut.size()) + "\tdamaged\n"), std::string::npos)
      << listing.out;
  // 8 is the stored length of "not gzip", and the dash stands where gzip data would show its
  // unpacked size.
  EXPECT_NE(listing.out.find("1\ttext.txt\t8\t-\n"), std::string::npos) << listing.out;

  const Result extracted = tool("extract wa out");
  EXPECT_EQ(extracted.status, 1);
  EXPECT_NE(extracted.out.find("cut.wav: damaged"), std::string::npos) << extracted.out;
  EXPECT_NE(extracted.out.find("text.txt: not a gzip member"), std::string::npos) << extracted.out;
  // Entries count from 0, so the twins are 2 and 3. The first one wins, and the later one is
  // reported instead of overwriting it.
  EXPECT_NE(extracted.out.find("skipping entry 3, twin: the game finds entry 2"), std::string::npos) << extracted.out;
  EXPECT_FALSE(test::fileExists("out/cut.wav"));
  EXPECT_FALSE(test::fileExists("out/text.txt"));
  EXPECT_EQ(test::readFileBytes("out/twin"), test::toBytes("first"));
}

TEST(ArchiveTool, BadUseGivesAMessageAndAFailingStatus) {
  TempGameDir dir;
  std::filesystem::create_directories("a");
  std::filesystem::create_directories("b");
  test::writeFile("a/same.bmp", std::string("1"));
  test::writeFile("b/same.bmp", std::string("2"));
  test::writeFile("file", std::string("x"));
  // A pipe named as input would block a tool that opened it for reading.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  // Status 2 is for a command line that cannot be understood, 1 for a well-formed command that
  // fails on its archive or files. The name of 100 letters belongs to no file, so its length has
  // to be reported without one to read.
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"", 2, "no command given"},
      {"pack ga file", 2, "unknown command \"pack\""},
      {"create ga", 2, "create needs an archive and at least one file"},
      {"list", 2, "list needs exactly one archive"},
      {"extract ga", 2, "extract needs an archive and a folder"},
      {"list missing", 1, "cannot open missing: there is no such file"},
      {"list a", 1, "cannot open a: it is a folder"},
      {"list fifo", 1, "cannot open fifo: not a regular file"},
      {"extract missing out", 1, "cannot open missing: there is no such file"},
      {"create ga file nowhere.bmp", 1, "cannot read nowhere.bmp: No such file or directory"},
      {"create ga a/same.bmp b/same.bmp", 1, "same.bmp: two files of that name"},
      {"create ga a", 1, "cannot read a: it is a folder"},
      {"create ga file fifo", 1, "cannot read fifo: not a regular file"},
      {"create ga " + std::string(100, 'n'), 1, "name longer than 99 bytes"},
      {"create nowhere/ga file", 1, "cannot write nowhere/ga"},
  };
  for (const Case& c : cases) {
    const Result result = tool(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.out;
    // rfind with start 0 can match only at the very beginning, so the prefix must open the output;
    // anywhere else gives npos.
    EXPECT_EQ(result.out.rfind("harlo-archive: ", 0), 0u) << c.arguments << "\n" << result.out;
    EXPECT_NE(result.out.find(c.message), std::string::npos) << c.arguments << "\n" << result.out;
  }
  // A failed create leaves no archive behind.
  EXPECT_FALSE(test::fileExists("ga"));

  const Result help = tool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: harlo-archive create [--strict] ARCHIVE FILE...", 0), 0u) << help.out;
}

// Packing ga or fa, create names each file the player cannot show as a picture
// and the ImageMagick command that converts it; what that command writes packs
// without a word and loads with the picture's own pixels.
TEST(ArchiveTool, PicturesThePlayerCannotShowAreWarnedAboutWithTheirFix) {
  if (shell("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
  TempGameDir dir;
  // Seven pixels of three bytes make 21, which a BMP row pads to 24, so a mistake in the padding
  // would shift the pixels. The gradient runs from top to bottom, so swapped rows or swapped red
  // and blue would show too.
  ASSERT_EQ(shell("convert -size 7x5 gradient:red-blue sky.png"), 0);
  ASSERT_EQ(shell("convert sky.png default.bmp"), 0);  // ImageMagick's own BMP form
  test::writeFile("good.bmp", test::makeBmp(3, 2, test::Rgb{1, 2, 3}));

  const Result warned = tool("create ga sky.png default.bmp good.bmp");
  EXPECT_EQ(warned.status, 0) << warned.out;
  EXPECT_TRUE(test::fileExists("ga"));
  const std::string fix = "convert it with ImageMagick: convert sky.png -type TrueColor BMP3:sky.bmp\n";
  EXPECT_NE(warned.out.find("harlo-archive: warning: sky.png is a PNG file"), std::string::npos) << warned.out;
  EXPECT_NE(warned.out.find(fix), std::string::npos) << warned.out;
  EXPECT_NE(warned.out.find("harlo-archive: warning: default.bmp "), std::string::npos) << warned.out;
  EXPECT_EQ(warned.out.find("good.bmp"), std::string::npos) << warned.out;
  EXPECT_EQ(tool("create wa sky.png").out, "");  // sounds are no pictures

  // Removed so that the check below speaks for the strict run alone.
  std::filesystem::remove("ga");
  const Result strict = tool("create --strict ga good.bmp sky.png");
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.out.find("harlo-archive: error: sky.png is a PNG file"), std::string::npos) << strict.out;
  EXPECT_FALSE(test::fileExists("ga"));

  // Searching for "convert sky.png" skips the earlier word convert and finds offset 29; taking one
  // less than the rest drops the newline.
  const std::string command = fix.substr(fix.find("convert sky.png"), fix.size() - fix.find("convert sky.png") - 1);
  ASSERT_EQ(shell(command), 0) << command;
  const Bytes converted = test::readFileBytes("sky.bmp");
  EXPECT_EQ(bitmapProblem(converted.data(), converted.size()), BitmapProblem::none);
  const Result clean = tool("create ga sky.bmp");
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");

  // Both surfaces belong to the test and are destroyed at its end.
  Surface* expected = readPng("sky.png");
  ASSERT_NE(expected, nullptr);
  Surface* loaded = createSurface(7, 5);
  MemberStream* stream = openStream("ga");
  ASSERT_EQ(openMember(stream, "sky.bmp"), MemberOpen::memberOpened);
  EXPECT_TRUE(loadBitmap(loaded, 0, 0, stream));
  closeMember(stream);
  closeStream(stream);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(getPixel(loaded, x, y, channel), getPixel(expected, x, y, channel)) << x << "," << y;
  destroySurface(loaded);
  destroySurface(expected);
}

}  // namespace
}  // namespace harlo
