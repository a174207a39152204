// The windows in every language: no text is cut, every menu's access letters are its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <map>
#include <string>

#include "platform/strings.h"
#include "qt/app/main_window.h"
#include "qt/windows/about.h"
#include "qt/windows/controls.h"
#include "qt/windows/progress.h"

namespace tessora {
namespace {

class EveryLanguage : public testing::TestWithParam<std::string_view> {
 protected:
  void SetUp() override { ASSERT_TRUE(SetLanguage(GetParam())); }
  void TearDown() override { SetLanguage("en"); }
};

// The whole text of every label in the window lies inside its parent's inner area, and no two
// labels of one parent share a pixel.
void ExpectLabelsUncut(const QWidget& window) {
  const QList<QLabel*> labels = window.findChildren<QLabel*>();
  ASSERT_FALSE(labels.isEmpty());
  for (const QLabel* label : labels) {
    SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
    const QWidget* parent = label->parentWidget();
    const QRect inner = parent->contentsRect();
    // What the text needs at the label's width (wrapped) or on one line.
    const QSize needed = label->wordWrap()
                             ? QSize(label->width(), label->heightForWidth(label->width()))
                             : label->sizeHint();
    EXPECT_LE(needed.width(), label->width());
    EXPECT_LE(needed.height(), label->height());
    EXPECT_TRUE(inner.contains(label->geometry()))
        << label->geometry().right() << "," << label->geometry().bottom() << " outside "
        << inner.right() << "," << inner.bottom();
    for (const QLabel* other : labels)
      if (other != label && other->parentWidget() == parent)
        EXPECT_FALSE(label->geometry().intersects(other->geometry()))
            << "overlaps " << other->objectName().toStdString();
  }
  // A button's text and icon, with a little room on each side (its size hint also holds the
  // style's minimum width, which a short text does not need).
  for (const QPushButton* button : window.findChildren<QPushButton*>()) {
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
    EXPECT_LE(icon + text + 8, button->width()) << button->text().toStdString();
  }
  // Everything stays inside the window.
  for (const QWidget* w : window.findChildren<QWidget*>())
    if (w->parentWidget() == &window)
      EXPECT_TRUE(window.rect().contains(w->geometry())) << w->objectName().toStdString();
}

TEST_P(EveryLanguage, ProgressWindowShowsEveryTextWhole) {
  TFormProgress form;
  ExpectLabelsUncut(form);
  EXPECT_EQ(form.size(), QSize(323, 469));  // a fixed layout: the texts wrap inside it
}

// The picture of the game in play keeps its bottom rows, the status bar drawn in it, whole when
// the texts below need more room and the panel grows over the picture.
TEST_P(EveryLanguage, ProgressWindowShowsTheStatusBarOfItsPictureWhole) {
  TFormProgress form;
  auto* image2 = form.findChild<PictureBox*>("Image2");
  ASSERT_NE(image2, nullptr);
  const QImage picture = image2->Image().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.width(), image2->width());
  const QImage shown = image2->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), image2->size());
  constexpr int kStatusBar = 17;  // rows of the status bar at the picture's bottom
  for (int y = 0; y < kStatusBar; ++y) {
    const int pictureRow = picture.height() - kStatusBar + y;
    const int shownRow = shown.height() - kStatusBar + y;
    int differ = 0;
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, shownRow) != picture.pixel(x, pictureRow)) ++differ;
    EXPECT_EQ(differ, 0) << "row " << pictureRow << " of the picture";
  }
}

TEST_P(EveryLanguage, AboutBoxShowsEveryTextWhole) {
  TFormAbout form;
  ExpectLabelsUncut(form);
}

// The letter after the one '&' of a caption, folded to lower case.
QString AccessLetter(const QString& caption) {
  const qsizetype at = caption.indexOf('&');
  return at >= 0 && at + 1 < caption.size() ? caption.mid(at + 1, 1).toLower() : QString();
}

TEST_P(EveryLanguage, MainWindowMenusHaveTheirOwnAccessLettersAndPanelsFitTheirTexts) {
  TFormMain form;
  std::map<QString, QString> barLetters;
  for (QAction* menuAction : form.menuBar()->actions()) {
    const QString caption = menuAction->text();
    SCOPED_TRACE(caption.toStdString());
    const QString letter = AccessLetter(caption);
    ASSERT_FALSE(letter.isEmpty());
    EXPECT_TRUE(barLetters.emplace(letter, caption).second)
        << "the same letter as " << barLetters[letter].toStdString();
    std::map<QString, QString> itemLetters;
    for (QAction* item : menuAction->menu()->actions()) {
      if (item->isSeparator()) continue;
      const QString itemLetter = AccessLetter(item->text());
      SCOPED_TRACE(item->text().toStdString());
      ASSERT_FALSE(itemLetter.isEmpty());
      EXPECT_TRUE(itemLetters.emplace(itemLetter, item->text()).second)
          << "the same letter as " << itemLetters[itemLetter].toStdString();
    }
  }
  // The widest texts of the two panels fit them.
  const std::pair<const char*, std::string> texts[] = {
      {"Panel0", Text(str::kElapsed, {"23:59:59"})},
      {"Panel1", Text(str::kPuzzleSize, {"99", "99", "9801"})},
  };
  for (const auto& [name, text] : texts) {
    auto* panel = form.statusBar()->findChild<QLabel*>(name);
    ASSERT_NE(panel, nullptr) << name;
    panel->setText(QString::fromStdString(text));
    EXPECT_LE(panel->sizeHint().width(), panel->width()) << text;
    EXPECT_GE(panel->width(), 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, testing::ValuesIn(Languages()),
                         [](const testing::TestParamInfo<std::string_view>& param) {
                           return std::string(param.param);
                         });

}  // namespace
}  // namespace tessora
