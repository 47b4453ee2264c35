#include "project/project_file.h"

#include <gtest/gtest.h>

#include "project/line_map.h"

namespace harlo {
namespace {

TEST(ProjectFileTest, ReadsTheFourSettings) {
  ProjectSettings settings;
  std::string error;
  ASSERT_TRUE(parseProjectSettings("name = \"時計塔\"\noutput = \"out/game\"\nscript = \"text\"\n"
                                   "transparent = \"#00Ff10\"\n",
                                   settings, error))
      << error;
  EXPECT_EQ(settings.name, "時計塔");
  EXPECT_EQ(settings.output, "out/game");
  EXPECT_EQ(settings.script, "text");
  EXPECT_EQ(settings.keyColour, 0x00FF10u);
  ProjectSettings defaults;
  ASSERT_TRUE(parseProjectSettings("# nothing but a comment\n", defaults, error));
  EXPECT_EQ(defaults.output, "game");
  EXPECT_EQ(defaults.script, "ta");
  EXPECT_EQ(defaults.keyColour, 0xFF00FFu);
}

TEST(ProjectFileTest, RefusesWhatIsNotASettingWithItsPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"name = \"a\"\nscirpt = \"ta\"\n", "2:1: unknown setting \"scirpt\""},
      {"script = \"sjis\"\n", "1:10: script must be"},
      {"output = 3\n", "1:10: the value of output must be a string"},
      {"output = \"\"\n", "1:10: output must name a folder"},
      {"transparent = \"magenta\"\n", "1:15: transparent must be a colour"},
      {"name = \"unterminated\n", "1:"},
      {"[table]\nname = \"x\"\n", "1:2: unknown setting \"table\""},
      {"name = \"a\"\nname = \"b\"\n", "2:8: "},
  };
  for (const auto& [text, expected] : cases) {
    ProjectSettings settings;
    std::string error;
    EXPECT_FALSE(parseProjectSettings(text, settings, error)) << text;
    EXPECT_EQ(error.rfind(expected, 0), 0u) << text << " gave " << error;
  }
}

TEST(LineMapTest, MapsLineForLineAndReadsBackWhatItWrote) {
  const LineMap map = lineForLineMap("a\r\nb\n\nlast", "ta", "../script.txt");
  EXPECT_EQ(map.lines, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(lineForLineMap("a\n", "text", "s").lines, (std::vector<int32_t>{1}));
  const std::string json = lineMapJson(map);
  EXPECT_EQ(json, "{\"version\":1,\"script\":\"ta\",\"source\":\"../script.txt\",\"lines\":[1,2,3,4]}\n");
  LineMap read;
  ASSERT_TRUE(parseLineMap(json, read));
  EXPECT_EQ(read.lines, map.lines);
  EXPECT_EQ(read.source, "../script.txt");
  EXPECT_EQ(sourceLineOf(read, 2), 2);
  EXPECT_EQ(sourceLineOf(read, 9), 9);
  for (const char* bad : {"", "[]", "{\"version\":\"1\"}", "{\"version\":2,\"script\":\"ta\",\"source\":\"s\",\"lines\":[]}",
                          "{\"version\":1,\"script\":\"ta\",\"source\":\"s\",\"lines\":[0]}",
                          "{\"version\":1,\"script\":\"ta\",\"source\":\"s\",\"lines\":[\"1\"]}",
                          "{\"version\":1,\"script\":\"ta\",\"lines\":[1]}"}) {
    LineMap untouched = map;
    EXPECT_FALSE(parseLineMap(bad, untouched)) << bad;
    EXPECT_EQ(untouched.lines, map.lines) << bad;
  }
}

}  // namespace
}  // namespace harlo
