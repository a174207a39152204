// The companion windows: the progress window, the thumbnail and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image24.h"
#include "platform/jpeg_reader.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "qt/windows/about.h"
#include "qt/windows/controls.h"
#include "qt/windows/orgwnd.h"
#include "qt/windows/progress.h"

namespace tessora {
namespace {

// A child's place in its window's coordinates.
QRect PlaceIn(const QWidget* window, const QWidget* child) {
  // mapTo adds the offsets of every parent in between, so a label nested in panels still gets its
  // place in the window's coordinates; the Place rectangles below are compared against this.
  return QRect(child->mapTo(window, QPoint(0, 0)), child->size());
}

// Missing children are recorded as a non-fatal failure and come back as nullptr, so callers must
// still test the result, as the loops below do with if.
template <class T = QWidget>
T* Child(const QWidget* window, const char* name) {
  T* c = window->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// A left click in the middle of the widget, as the mouse makes it.
void Click(QWidget* w) {
  // Press and release both land at the centre, so the widget sees a release inside itself. The
  // release carries NoButton because the left button is no longer held.
  QPointF local(w->width() / 2.0, w->height() / 2.0);
  QPointF global = w->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// The close box of the title bar, or Alt+F4: the request comes from the window system.
void CloseFromWindowSystem(QWidget* w) {
  // The handle exists only once the widget has been shown, so callers show the window first. An
  // ASSERT here only leaves this helper.
  ASSERT_NE(w->windowHandle(), nullptr);
  // Closing through the QWindow rather than the QWidget sends the close event the way a title-bar
  // request would.
  w->windowHandle()->close();
}

QRect ScreenRect(const QWidget* w) {
  // Falls back to the primary screen while the widget has none of its own yet.
  QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s->geometry();
}

// Unlike ScreenRect, availableGeometry leaves out the panels and docks of the desktop.
QRect WorkArea(const QWidget* w) {
  QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s->availableGeometry();
}

// Expected label texts come from the string table, not from literals, so these checks follow the
// table.
QString Text(int id) {
  return QString::fromStdString(LoadString(id));
}

struct Place {
  const char* name;
  QRect rect;
};

struct LabelPlace {
  const char* name;
  QPoint topLeft;
  int textId;
};

// Every label lies inside the inner area of its frame (its border excluded).
void ExpectInsideFrame(const QLabel* label, const QFrame* frame) {
  // The frame's rectangle shrunk by its border width on every side.
  QRect inner = frame->rect().adjusted(frame->frameWidth(), frame->frameWidth(),
                                       -frame->frameWidth(), -frame->frameWidth());
  // sizeHint is the room the text needs, which can be more than the label was given. For a wrapped
  // label the hint does not describe the final lines, so its actual size is used instead.
  QRect r(label->mapTo(frame, QPoint(0, 0)), label->sizeHint());
  if (label->wordWrap()) r.setSize(label->size());
  EXPECT_TRUE(inner.contains(r)) << label->objectName().toStdString() << " needs " << r.right()
                                 << "," << r.bottom() << " in " << inner.right() << ","
                                 << inner.bottom();
}

// ---------------------------------------------------------------------------------------------
// The progress window.

class ProgressWindowTest : public testing::Test {
 protected:
  TFormProgress form;
  int closes = 0;
  std::vector<std::string> opened;

  // Both callbacks are replaced by recorders, so tests can count starts and read the requested
  // addresses.
  void SetUp() override {
    form.onClose = [this] { ++closes; };
    form.openAddress = [this](const std::string& a) { opened.push_back(a); };
  }
  QPushButton* Button() { return Child<QPushButton>(&form, "ButtonClose"); }
  QProgressBar* Bar() { return Child<QProgressBar>(&form, "ProgressBar"); }
};

// The window has a fixed 323x469 size, because its minimum equals its maximum. It starts hidden
// with the button disabled, and the bar runs 0..100 with no text drawn on it.
TEST_F(ProgressWindowTest, FollowsTheDesign) {
  EXPECT_EQ(form.size(), QSize(323, 469));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form.isWindow());
  EXPECT_EQ(form.windowTitle(), "Tessora Christmas Edition");
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(Button()->isEnabled());
  EXPECT_EQ(Button()->text(), "&Start the game");
  EXPECT_EQ(form.Max(), 100);
  EXPECT_EQ(form.Position(), 0);
  EXPECT_FALSE(Bar()->isTextVisible());
  EXPECT_EQ(Bar()->minimum(), 0);
  EXPECT_EQ(Bar()->maximum(), 100);
}

TEST_F(ProgressWindowTest, ControlsSitWhereDesigned) {
  const Place places[] = {
      {"Panel1", {0, 0, 323, 469}},        {"Panel2", {9, 9, 304, 128}},
      {"Image1", {11, 11, 300, 124}},      {"Panel3", {9, 136, 304, 201}},
      {"Image2", {11, 138, 300, 197}},     {"Panel4", {10, 339, 303, 73}},
      {"ProgressBar", {10, 416, 303, 17}}, {"ButtonClose", {8, 436, 305, 25}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    if (QWidget* w = Child(&form, p.name)) {
      EXPECT_EQ(PlaceIn(&form, w), p.rect);
    }
  }
  auto* panel1 = Child<QFrame>(&form, "Panel1");
  ASSERT_NE(panel1, nullptr);
  // Panel1 covers the whole window; it and each inner panel have a 2-pixel border.
  EXPECT_EQ(panel1->frameWidth(), 2);
  for (const char* name : {"Panel2", "Panel3", "Panel4"}) {
    SCOPED_TRACE(name);
    if (auto* panel = Child<QFrame>(&form, name)) {
      EXPECT_EQ(panel->frameWidth(), 2);
    }
  }
  for (const char* name : {"Image1", "Image2"}) {
    SCOPED_TRACE(name);
    if (QWidget* w = Child(&form, name)) {
      // Both pictures show a hand cursor; clicking them is tested in
      // PictureClicksOpenTheMakersHomePage.
      EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
    }
  }
}

// The heading sits 8,6 inside Panel4. The three lines under it are indented 8 pixels more, at x
// 26.
TEST_F(ProgressWindowTest, HowToPlayTextsFitTheirPanel) {
  // Panel4 is at 10,339 in the window; the labels sit inside it.
  const LabelPlace labels[] = {
      {"Label4", {18, 345}, str::kHowToPlay},
      {"Label1", {26, 361}, str::kHowLeftClick},
      {"Label2", {26, 377}, str::kHowRightClick},
      {"Label3", {26, 393}, str::kHowCtrlClick},
  };
  auto* panel4 = Child<QFrame>(&form, "Panel4");
  ASSERT_NE(panel4, nullptr);
  for (const LabelPlace& l : labels) {
    SCOPED_TRACE(l.name);
    auto* label = Child<QLabel>(&form, l.name);
    if (!label) continue;
    EXPECT_EQ(label->mapTo(&form, QPoint(0, 0)), l.topLeft);
    EXPECT_EQ(label->text(), Text(l.textId));
    EXPECT_FALSE(label->text().isEmpty());
    // Only the heading uses a bold font.
    EXPECT_EQ(label->font().bold(), l.textId == str::kHowToPlay);
    ExpectInsideFrame(label, panel4);
  }
  EXPECT_EQ(Child<QLabel>(&form, "Label4")->text(), "How to play?");
}

// FitLabels guesses where to start narrowing the text; it must end on the stretch that trying
// 95 %, 90 % ... 70 % in turn ends on: the first that fits, or 70 % when none does.
TEST(FitLabelsTest, EndsOnTheStretchOfTheStepByStepWalk) {
  const QString texts[] = {
      "Left click: pick up a piece or a group",
      "A much longer line of text that needs a good deal of narrowing to fit",
      "Short",
  };
  // Builds three labels at x 8 with an 11-pixel font. Because y is advanced inside the NewLabel
  // call, the first label has y 16, so the bold test makes only that label bold.
  auto makeLabels = [&](QWidget& parent, bool bold) {
    std::vector<QLabel*> labels;
    int y = 0;
    for (const QString& text : texts) {
      QLabel* l = NewLabel(&parent, "L", text, 8, y += 16);
      QFont f = l->font();
      f.setPixelSize(11);
      f.setBold(bold && y == 16);
      l->setFont(f);
      l->adjustSize();
      labels.push_back(l);
    }
    return labels;
  };
  QWidget probe;
  // The width of the longest text, with the first label bold, scales the range of rooms tried
  // below.
  const int natural = makeLabels(probe, true)[1]->width();
  for (const bool bold : {false, true}) {
    // From room for everything down to far too little room for any stretch.
    for (int room = natural + 20; room > natural / 3; room -= 7) {
      SCOPED_TRACE(testing::Message() << "room " << room << (bold ? ", bold" : ""));
      QWidget walked;
      std::vector<QLabel*> reference = makeLabels(walked, bold);
      // Each label must end by 8 + room. That is the same right limit FitLabels is given, because
      // every label starts at x 8.
      auto fits = [&] {
        for (QLabel* l : reference)
          if (l->x() + l->width() > 8 + room) return false;
        return true;
      };
      // Each pass applies the stretch and only then steps down. So the walk stops on the first
      // stretch that fits, or on 70 when none does, and leaves the fonts untouched if everything
      // fits at once.
      for (int stretch = 95; !fits() && stretch >= 70; stretch -= 5) {
        for (QLabel* l : reference) {
          QFont f = l->font();
          f.setStretch(stretch);
          l->setFont(f);
          l->adjustSize();
        }
      }
      QWidget fitted;
      std::vector<QLabel*> labels = makeLabels(fitted, bold);
      FitLabels(labels, 8 + room);
      for (size_t i = 0; i < labels.size(); ++i) {
        // FitLabels must land on the same stretch and the same resulting size for every label, not
        // merely on some stretch that fits.
        EXPECT_EQ(labels[i]->font().stretch(), reference[i]->font().stretch()) << i;
        EXPECT_EQ(labels[i]->size(), reference[i]->size()) << i;
      }
    }
  }
}

TEST_F(ProgressWindowTest, PicturesComeFromTheirResourcesOrStayEmpty) {
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"Image1", res::kGreetingJpeg}, {"Image2", res::kInPlayJpeg}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* box = Child<PictureBox>(&form, c.name);
    if (!box) continue;
    // A resource that is absent or cannot be decoded leaves the box with a null image, never a
    // broken one.
    std::optional<Image24> expected = ReadJpeg(FindResource(ResourceType::Image, c.id));
    if (expected) {
      EXPECT_EQ(box->Image().size(), QSize(expected->Width(), expected->Height()));
    } else {
      EXPECT_TRUE(box->Image().isNull());
    }
  }
  // Painting with or without pictures works.
  QImage shot = form.grab().toImage();
  EXPECT_EQ(shot.size(), QSize(323, 469));
}

TEST_F(ProgressWindowTest, BarCountsPiecesWithinItsRange) {
  // The maximum is one less than the piece count, as SetMax(0) for a one-piece puzzle below also
  // shows: 12 pieces give 11.
  form.SetMax(11);  // 4 x 3 pieces
  EXPECT_EQ(form.Max(), 11);
  EXPECT_EQ(Bar()->maximum(), 11);
  struct Case {
    const char* name;
    int32_t set;
    int32_t expected;
  } cases[] = {
      {"first piece", 1, 1}, {"middle", 5, 5},      {"full", 11, 11},
      {"beyond", 12, 11},    {"below zero", -1, 0},
  };
  // Positions are clamped to 0..Max, both in the form and in the bar: 12 becomes 11 and -1 becomes
  // 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.SetPosition(c.set);
    EXPECT_EQ(form.Position(), c.expected);
    EXPECT_EQ(Bar()->value(), c.expected);
  }
  form.SetPosition(11);
  // Lowering the maximum clamps the stored position, so 11 falls to 4.
  form.SetMax(4);  // a smaller puzzle next time: the position comes back into range
  EXPECT_EQ(form.Position(), 4);
  EXPECT_EQ(Bar()->value(), Bar()->maximum());
}

TEST_F(ProgressWindowTest, OnePiecePuzzleShowsAFullBarNotABusyOne) {
  // A QProgressBar whose minimum equals its maximum draws a busy indicator. So at Max 0 the bar
  // itself must keep a real range and stand full, while Max() and Position() still report 0.
  form.SetMax(0);
  form.SetPosition(0);
  EXPECT_EQ(form.Max(), 0);
  EXPECT_EQ(form.Position(), 0);
  EXPECT_GT(Bar()->maximum(), Bar()->minimum());
  EXPECT_EQ(Bar()->value(), Bar()->maximum());
}

TEST_F(ProgressWindowTest, ButtonFollowsEnableButton) {
  form.EnableButton(true);
  EXPECT_TRUE(Button()->isEnabled());
  form.EnableButton(false);
  EXPECT_FALSE(Button()->isEnabled());
}

// Enabling the button moves the keyboard focus to it, so Return is enough to hide the window and
// call onClose once.
TEST_F(ProgressWindowTest, EnabledButtonTakesTheKeyboardAndReturnStartsTheGame) {
  form.Show();
  form.EnableButton(true);
  EXPECT_EQ(form.focusWidget(), Button());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form.focusWidget(), &press);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(closes, 1);
}

// Kept above its owner by the window system (X11's WM_TRANSIENT_FOR, Wayland's parent), also when
// a full-screen owner would cover a window that only stays on top.
TEST(ProgressWindowOwner, IsTheTransientParent) {
  // The owner is shown first so that it has a native window that can become the transient parent.
  QWidget owner;
  owner.show();
  TFormProgress form(&owner);
  form.Show();
  ASSERT_NE(form.windowHandle(), nullptr);
  EXPECT_EQ(form.windowHandle()->transientParent(), owner.windowHandle());
  EXPECT_EQ(form.windowType(), Qt::Dialog);
  form.hide();
}

// The window is centred on the whole screen by its frame, with integer halves. On a 1920x1080
// screen it lands at (798, 305). A later Show keeps wherever the window was moved to, so it is
// centred only once.
TEST_F(ProgressWindowTest, ShowCentresOnceAndKeepsThePlace) {
  form.Show();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(closes, 0);
  QRect screen = ScreenRect(&form);
  EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(screen.x() + (screen.width() - 323) / 2,
                                                   screen.y() + (screen.height() - 469) / 2));
  form.hide();
  form.move(20, 30);
  form.Show();
  EXPECT_EQ(form.pos(), QPoint(20, 30));
}

// Clicking the button counts one start. Showing the window again for the next game must not count
// another.
TEST_F(ProgressWindowTest, StartButtonHidesTheWindowAndStartsTheClockOnce) {
  form.Show();
  form.EnableButton(true);
  Button()->click();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(closes, 1);
  // Not destroyed: the next game shows it again.
  form.Show();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(closes, 1);
}

// After all pending deleteLater calls have been run, the QPointer proves that a close by the
// window system only hid the form.
TEST_F(ProgressWindowTest, ClosingFromTheWindowSystemAlsoStartsTheClock) {
  QPointer<TFormProgress> alive(&form);
  form.Show();
  CloseFromWindowSystem(&form);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(closes, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive.isNull());
}

// Each picture gives exactly one address, the maker's home page from the string table, and neither
// click counts as a start.
TEST_F(ProgressWindowTest, PictureClicksOpenTheMakersHomePage) {
  for (const char* name : {"Image1", "Image2"}) {
    SCOPED_TRACE(name);
    opened.clear();
    if (QWidget* w = Child(&form, name)) Click(w);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], LoadString(str::kMakerHomePage));
    EXPECT_FALSE(opened[0].empty());
  }
  EXPECT_EQ(closes, 0);
}

TEST_F(ProgressWindowTest, PressWithoutReleaseInsideIsNoClick) {
  QWidget* image = Child(&form, "Image1");
  ASSERT_NE(image, nullptr);
  // The release point lies left of the image's own rectangle.
  QPointF inside(5, 5), outside(-5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, inside, image->mapToGlobal(inside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(image, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, outside, image->mapToGlobal(outside),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(image, &release);
  EXPECT_TRUE(opened.empty());
}

// ---------------------------------------------------------------------------------------------
// The thumbnail.

// A picture whose every pixel differs from its neighbours in all three channels.
Image24 MakePicture(int32_t w, int32_t h) {
  // uint8_t wraps the larger values: blue-side 10 + 60*5 = 310 becomes 54, and 13*7 + 70*5 = 441
  // becomes 185 at x 7, y 5.
  Image24 p(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      p.SetPixel(
          x, y,
          PixelFromBgr(uint8_t(10 + 60 * y), uint8_t(250 - 20 * x), uint8_t(13 * x + 70 * y)));
  return p;
}

QRgb PictureRgb(const Image24& p, int32_t x, int32_t y) {
  return QRgb(p.PixelAt(x, y));  // both are 0xFFRRGGBB
}

class ThumbnailTest : public testing::Test {
 protected:
  // Held in a unique_ptr so that single tests can release or destroy the window themselves.
  std::unique_ptr<TOrgWindow> window = std::make_unique<TOrgWindow>();
  Image24 picture = MakePicture(8, 6);

  QImage Shot() { return window->grab().toImage(); }
  // The outer right and bottom edges lie one pixel inside the work area's.
  void ExpectInCorner() {
    QRect work = WorkArea(window.get());
    QRect outer = window->frameGeometry();
    EXPECT_EQ(outer.x() + outer.width(), work.x() + work.width() - 1);
    EXPECT_EQ(outer.y() + outer.height(), work.y() + work.height() - 1);
  }
  // Stops at the first pixel that is not white, so a failure is reported once and not for every
  // pixel.
  void ExpectAllWhite() {
    QImage shot = Shot();
    ASSERT_EQ(shot.size(), window->size());
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) != qRgb(255, 255, 255)) {
          ADD_FAILURE() << "not white at " << x << "," << y;
          return;
        }
  }
};

// Without a picture the outer size is 172x151 and nothing is shown.
TEST_F(ThumbnailTest, WithoutPictureItIsWhiteAtTheDesignedSizeInTheCorner) {
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->windowTitle(), "Thumbnail");
  window->SetPicture(nullptr, 1.0);
  window->show();
  EXPECT_EQ(window->frameGeometry().size(), QSize(172, 151));
  EXPECT_EQ(window->ShownPicture(), nullptr);
  ExpectInCorner();
  ExpectAllWhite();
}

// Scale 1.0 sizes the client area to the picture's 8x6, and every grabbed pixel must equal the
// source pixel exactly.
TEST_F(ThumbnailTest, PictureIsShownPixelForPixel) {
  window->show();
  window->SetPicture(&picture, 1.0);
  EXPECT_EQ(window->ShownPicture(), &picture);
  EXPECT_EQ(window->size(), QSize(8, 6));
  ExpectInCorner();
  QImage shot = Shot();
  ASSERT_EQ(shot.size(), QSize(8, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(shot.pixel(x, y), PictureRgb(picture, x, y)) << x << "," << y;
}

// A new picture undoes both the user's resize and the user's move: the size becomes 10x7 and the
// window goes back to the corner.
TEST_F(ThumbnailTest, NewPictureUndoesTheUsersMoveAndResize) {
  window->SetPicture(&picture, 1.0);
  window->show();
  ExpectInCorner();
  window->move(3, 4);
  window->resize(50, 40);
  Image24 next = MakePicture(10, 7);
  window->SetPicture(&next, 1.0);
  EXPECT_EQ(window->size(), QSize(10, 7));
  ExpectInCorner();
}

// A move made before show is overridden when the window appears.
TEST_F(ThumbnailTest, ShowingPutsItBackInTheCorner) {
  window->SetPicture(&picture, 1.0);
  window->move(3, 4);
  window->show();
  ExpectInCorner();
}

// In the 24-wide case, column 23 copies source column 23*1/3 = 7, and every row keeps its own row.
// The picture fills the window with no bars, whatever the aspect.
TEST_F(ThumbnailTest, ResizedWindowStretchesByNearestNeighbour) {
  // Each destination pixel copies the source pixel at (x * num / den, y * num / den).
  struct Case {
    const char* name;
    QSize size;
    int xNum, xDen, yNum, yDen;
  } cases[] = {
      {"double width: columns repeated", {16, 6}, 1, 2, 1, 1},
      {"double height: rows repeated", {8, 12}, 1, 1, 1, 2},
      {"half size: every other pixel", {4, 3}, 2, 1, 2, 1},
      {"wider than the picture's aspect, not letter-boxed", {24, 6}, 1, 3, 1, 1},
  };
  window->SetPicture(&picture, 1.0);
  window->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->resize(c.size);
    QImage shot = Shot();
    ASSERT_EQ(shot.size(), c.size);
    for (int y = 0; y < c.size.height(); ++y)
      for (int x = 0; x < c.size.width(); ++x)
        ASSERT_EQ(shot.pixel(x, y), PictureRgb(picture, x * c.xNum / c.xDen, y * c.yNum / c.yDen))
            << x << "," << y;
  }
}

// Removing the picture keeps the last size, 8x6, and paints the whole area white.
TEST_F(ThumbnailTest, NoPictureAgainPaintsWhiteAndKeepsTheSize) {
  window->SetPicture(&picture, 1.0);
  window->show();
  window->SetPicture(nullptr, 1.0);
  EXPECT_EQ(window->ShownPicture(), nullptr);
  EXPECT_EQ(window->size(), QSize(8, 6));
  ExpectAllWhite();
}

TEST_F(ThumbnailTest, CloseBoxTellsTheOwnerWhoDestroysItLater) {
  int closed = 0;
  // Ownership leaves the unique_ptr because the callback deletes the window itself through
  // deleteLater.
  TOrgWindow* raw = window.release();
  QPointer<TOrgWindow> alive(raw);
  raw->onClosed = [&] {
    ++closed;
    raw->deleteLater();
  };
  raw->show();
  CloseFromWindowSystem(raw);
  EXPECT_EQ(closed, 1);
  // Runs the pending deferred deletion. The delete below only runs if the window survived, so the
  // test never leaks it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  if (alive) delete raw;
}

// Destroying the window from code must not count as the user closing it.
TEST_F(ThumbnailTest, DestroyingItDoesNotTellTheOwner) {
  int closed = 0;
  window->onClosed = [&] { ++closed; };
  window->show();
  window.reset();
  EXPECT_EQ(closed, 0);
}

// ---------------------------------------------------------------------------------------------
// The About box.

class AboutBoxTest : public testing::Test {
 protected:
  TFormAbout form;
  std::vector<std::string> opened;

  void SetUp() override {
    form.openAddress = [this](const std::string& a) { opened.push_back(a); };
  }
};

// The size is fixed at 288x397. Once shown, the frame is centred with integer halves, as in the
// progress window.
TEST_F(AboutBoxTest, FollowsTheDesign) {
  EXPECT_EQ(form.windowTitle(), "About");
  EXPECT_EQ(form.size(), QSize(288, 397));
  EXPECT_EQ(form.minimumSize(), QSize(288, 397));
  EXPECT_EQ(form.maximumSize(), QSize(288, 397));
  // Centred on the screen by its outer frame when shown.
  form.show();
  QRect screen = ScreenRect(&form);
  const QRect outer = form.frameGeometry();
  EXPECT_EQ(outer.topLeft(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                    screen.y() + (screen.height() - outer.height()) / 2));
  const Place places[] = {
      {"GroupBox1", {8, 0, 273, 151}},
      {"Image1", {16, 16, 33, 33}},
      {"Panel1", {8, 154, 273, 207}},
      {"BitBtn1", {112, 366, 75, 25}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    if (QWidget* w = Child(&form, p.name)) {
      EXPECT_EQ(PlaceIn(&form, w), p.rect);
    }
  }
  auto* label1 = Child<QLabel>(&form, "Label1");
  ASSERT_NE(label1, nullptr);
  EXPECT_EQ(label1->text(), "Tessora Christmas Edition");
  EXPECT_TRUE(label1->font().bold());
  EXPECT_TRUE(Child<QLabel>(&form, "Label2")->text().startsWith("Version "));
}

TEST_F(AboutBoxTest, LinesSitWhereDesignedAndFitTheirFrames) {
  // Panel1 is at 8,154: its lines start at 16,162.
  std::vector<LabelPlace> labels = {
      {"Label1", {64, 11}, str::kMainCaption},
      {"Label2", {64, 27}, str::kAboutVersion},
      {"Label3", {64, 43}, str::kAboutMaker},
      {"Label4", {64, 59}, str::kAboutMakerLink},
      {"Label17", {16, 77}, str::kAboutPictureCredit},
      {"Label18", {16, 93}, str::kAboutPictureLink},
      {"Label19", {16, 111}, str::kAboutMusicCredit},
      {"Label20", {16, 127}, str::kAboutMusicLink},
      {"Label6", {16, 162}, str::kAboutAuthoringText},
      {"Label7", {16, 190}, str::kAboutAuthoringLink},
  };
  // The names are all built before any c_str is taken, so no later reallocation can move the
  // strings the LabelPlace entries point to.
  std::vector<std::string> featureNames;
  for (int i = 0; i < str::kAboutFeatureCount; ++i)
    featureNames.push_back("Label" + std::to_string(8 + i));
  // Feature lines follow one another in names, places and string ids: with i = 2 that is Label10
  // at 16,238 with kAboutFeature1 + 2.
  for (int i = 0; i < str::kAboutFeatureCount; ++i)
    labels.push_back(
        {featureNames[size_t(i)].c_str(), {16, 206 + 16 * i}, str::kAboutFeature1 + i});

  auto* groupBox = Child<QGroupBox>(&form, "GroupBox1");
  auto* panel = Child<QFrame>(&form, "Panel1");
  ASSERT_TRUE(groupBox && panel);
  for (const LabelPlace& l : labels) {
    SCOPED_TRACE(l.name);
    auto* label = Child<QLabel>(&form, l.name);
    if (!label) continue;
    EXPECT_EQ(label->mapTo(&form, QPoint(0, 0)), l.topLeft);
    EXPECT_EQ(label->text(), Text(l.textId));
    EXPECT_FALSE(label->text().isEmpty());
    QRect box(groupBox->mapTo(&form, QPoint(0, 0)), groupBox->size());
    // Lines in GroupBox1 must fit 2 pixels inside the box. The rest must fit inside Panel1's
    // border.
    if (box.contains(l.topLeft)) {
      QRect r(l.topLeft, label->sizeHint());
      EXPECT_TRUE(box.adjusted(2, 2, -2, -2).contains(r)) << r.right() << "," << r.bottom();
    } else {
      ExpectInsideFrame(label, panel);
    }
  }
  auto* label6 = Child<QLabel>(&form, "Label6");
  ASSERT_NE(label6, nullptr);
  EXPECT_EQ(label6->width(), 246);
  EXPECT_TRUE(label6->wordWrap());
  // The wrapped sentence ends above the link below it.
  EXPECT_LE(8 + label6->heightForWidth(246), 36);
}

TEST_F(AboutBoxTest, LinkLinesOpenTheirAddresses) {
  struct Case {
    const char* name;
    int addressId;
  } cases[] = {
      {"Label4", str::kMakerHomePage},
      {"Label7", str::kAuthoringHomePage},
      {"Label18", str::kPictureAuthorPage},
      {"Label20", str::kMusicAuthorPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    auto* label = Child<QLabel>(&form, c.name);
    if (!label) continue;
    // Each link is marked by a hand cursor, an underline and blue text, and one click gives
    // exactly its own address.
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    Click(label);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], LoadString(c.addressId));
    EXPECT_FALSE(opened[0].empty());
  }
}

TEST_F(AboutBoxTest, PlainLinesOpenNothing) {
  // Label8 is the first feature line. A click on any plain line must request no address.
  for (const char* name : {"Label1", "Label3", "Label17", "Label19", "Label6", "Label8"}) {
    SCOPED_TRACE(name);
    if (QWidget* w = Child(&form, name)) Click(w);
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(AboutBoxTest, OkClosesTheDialog) {
  // open() shows the dialog without blocking, so the test can click OK. OK accepts and hides the
  // dialog.
  form.open();
  ASSERT_TRUE(form.isVisible());
  auto* ok = Child<QPushButton>(&form, "BitBtn1");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "OK");
  ok->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(opened.empty());
}

// ---------------------------------------------------------------------------------------------
// Pictures handed to Qt.

TEST(ToQImageTest, KeepsEachChannelInPlace) {
  Image24 p = MakePicture(3, 2);
  QImage image = ToQImage(p);
  ASSERT_EQ(image.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(image.pixel(x, y), PictureRgb(p, x, y)) << x << "," << y;
  // An empty picture turns into a null QImage, not into a zero-sized one.
  EXPECT_TRUE(ToQImage(Image24()).isNull());
}

}  // namespace
}  // namespace tessora
