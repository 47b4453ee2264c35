// The main of the Qt tests: one QApplication for the whole run, made only when
// tests run (not when CTest lists them), on the platform the test's environment
// names (offscreen).
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <memory>

namespace {

class QtApplication final : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "harlo_qt_tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { application_.reset(); }

 private:
  std::unique_ptr<QApplication> application_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new QtApplication);
  return RUN_ALL_TESTS();
}
