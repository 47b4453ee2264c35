/*
 * Feeds short settings texts to parseProjectSettings and checks both outcomes. A good text fills
 * the settings, with defaults standing for absent keys; a bad one returns false and leaves an
 * error that opens with its line and column.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>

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
  // Places count from 1. A wrong value is placed at its opening quote, so in `name = "b"` the
  // repeated setting is reported at column 8; an unknown key is placed at the key itself.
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
    // rfind from position 0 can match only at the start, so each expected text is a prefix.
    EXPECT_EQ(error.rfind(expected, 0), 0u) << text << " gave " << error;
  }
}

}  // namespace
}  // namespace harlo
