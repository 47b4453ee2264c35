// Qt's own dialogs in the desktop's language: Japanese for a Japanese desktop,
// English for every other; and where the guide Ｈａｒｌｏへ opens is found.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>

#include <QtTest/QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "shell/qt/dialogs.h"
#include "shell/qt/home_page.h"

namespace harlo {
namespace {

QString standardButton(const char* text) { return QCoreApplication::translate("QPlatformTheme", text); }

TEST(DialogLanguage, JapaneseOnlyForAJapaneseDesktop) {
  struct Case {
    const char* locale;
    bool japanese;
  };
  for (const Case& c : {Case{"ja_JP", true}, Case{"ja", true}, Case{"en_US", false}, Case{"de_DE", false},
                        Case{"zh_CN", false}, Case{"C", false}}) {
    EXPECT_EQ(desktopSpeaksJapanese(QLocale(QString::fromLatin1(c.locale))), c.japanese) << c.locale;
  }
}

TEST(DialogLanguage, StandardButtonsAndTheFolderChooserSpeakJapaneseWithQtsTranslations) {
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm"))
    GTEST_SKIP() << "Qt's Japanese translations (qt6-translations-l10n) are not installed";
  QCoreApplication& application = *QCoreApplication::instance();
  EXPECT_EQ(installDialogTranslations(application, false), nullptr);
  EXPECT_EQ(standardButton("Cancel"), QStringLiteral("Cancel"));

  QTranslator* translator = installDialogTranslations(application, true);
  ASSERT_NE(translator, nullptr);
  EXPECT_EQ(standardButton("Cancel"), QStringLiteral("キャンセル"));
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_EQ(standardButton("Cancel"), QStringLiteral("Cancel"));
}

// A folder tree with a build folder, a source guide and an installed layout.
class HomePageTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* folder : {"build", "source/docs", "usr/bin", "usr/share/doc/harlo", "elsewhere"})
      QDir().mkpath(path(folder));
  }
  QString path(const QString& relative) const { return root_.path() + "/" + relative; }
  void touch(const QString& relative) const {
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  GuidePlaces places(const QString& programFolder) const {
    return {path(programFolder), path("build"), path("source/docs/playing.md"),
            path("usr/bin/../share/doc/harlo/playing.md")};
  }
  QTemporaryDir root_;
};

TEST_F(HomePageTest, TheBuildTreeOpensTheSourceGuideAndAnInstalledProgramItsOwn) {
  touch("source/docs/playing.md");
  touch("usr/share/doc/harlo/playing.md");
  EXPECT_EQ(homePageUrl(places("build"), QString()), QUrl::fromLocalFile(path("source/docs/playing.md")));
  EXPECT_EQ(homePageUrl(places("usr/bin"), QString()), QUrl::fromLocalFile(path("usr/share/doc/harlo/playing.md")));
  // The user's page wins; a web page is opened as it is.
  EXPECT_EQ(homePageUrl(places("build"), "https://example.org/a?b=c"), QUrl("https://example.org/a?b=c"));
}

TEST_F(HomePageTest, NoPageWhenNoGuideExistsOrTheSettingNamesAMissingFile) {
  // A program in the build tree whose source guide is gone, one elsewhere, one
  // installed without its guide.
  for (const char* program : {"build", "elsewhere", "usr/bin"})
    EXPECT_TRUE(homePageUrl(places(program), QString()).isEmpty()) << program;
  EXPECT_TRUE(homePageUrl(places("build"), path("missing.html")).isEmpty());
  EXPECT_TRUE(missingPageText(places("usr/bin"), QString()).contains(QStringLiteral("playing.md")));
}

// The desktop's opener, stood in for by small scripts: a failure is told, its
// output never reaches the player's terminal.
TEST_F(HomePageTest, AnOpenerThatFailsIsToldAndItsOutputKeptOffTheTerminal) {
  struct Case {
    const char* opener;  // the script's body ("": no such program)
    bool failed;
  };
  const Case cases[] = {
      {"echo opened \"$1\"; echo fine >&2; exit 0", false},
      {"for i in 1 2 3; do echo \"no browser $i\" >&2; done; echo tried; exit 3", true},
      {"kill -KILL $$", true},
      {"", true},
  };
  const QUrl page = QUrl::fromLocalFile(path("guide.md"));
  for (const Case& c : cases) {
    const QString program = path("opener");
    QFile::remove(program);
    if (*c.opener) {
      QFile script(program);
      ASSERT_TRUE(script.open(QIODevice::WriteOnly));
      script.write(QByteArray("#!/bin/sh\n") + c.opener + "\n");
      script.close();
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The test's own standard output and error, caught in a file meanwhile.
    fflush(stdout);
    fflush(stderr);
    const int savedOut = dup(1), savedError = dup(2);
    const QString caught = path("terminal");
    const int terminal = ::open(caught.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(terminal, 1);
    dup2(terminal, 2);
    QObject owner;
    int failures = 0;
    openPage(program, page, &owner, [&] { ++failures; });
    // A failure is told within moments; the opener that works is given as long.
    [[maybe_unused]] const bool told = QTest::qWaitFor([&] { return failures > 0; }, c.failed ? 5000 : 300);
    fflush(stdout);
    fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedError, 2);
    ::close(savedOut);
    ::close(savedError);
    ::close(terminal);
    EXPECT_EQ(failures, c.failed ? 1 : 0) << c.opener;
    QFile said(caught);
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    EXPECT_EQ(said.readAll(), QByteArray()) << c.opener;
  }
  EXPECT_TRUE(unopenedPageText(page).contains(path("guide.md")));
}

TEST(HomePage, TheReadmesProgramOpensTheGuideOfThisSourceTree) {
  // The program the README starts lies at the top of the build tree.
  const QUrl page = homePageUrl(guidePlaces(QStringLiteral(HARLO_BINARY_ROOT)), QString());
  EXPECT_EQ(page, QUrl::fromLocalFile(QStringLiteral(HARLO_SOURCE_ROOT "/docs/playing.md")));
}

}  // namespace
}  // namespace harlo
