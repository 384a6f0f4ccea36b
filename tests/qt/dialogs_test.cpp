/*
 * Drives the real Qt dialogs with no user present. A test first gives OnShown a callback, then
 * calls the QtDialogs method that opens the dialog. The callback receives the shown dialog, checks
 * or fills its widgets and closes it by key, accept or reject. Only then does the call return, and
 * the test looks at the result and at the struct it passed in.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimeEdit>

#include "platform/qt/dialogs.h"
#include "platform/qt/event_dialog.h"
#include "qt/qt_application.h"

namespace pinewick::qt {
namespace {

// Key presses carrying the characters, as an input method hands them over;
// QTest's own typing knows only ASCII.
void Type(QWidget* target, const QString& text) {
  // One press per UTF-16 unit, so a character outside the basic plane would arrive as two halves.
  for (const QChar c : text) {
    // Key code 0 names no key; the text alone says what was typed.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QCoreApplication::sendEvent(target, &press);
  }
}

class QtDialogsTest : public ::testing::Test {
 protected:
  // Declared first, so it is constructed before dialogs_ and destroyed after it.
  testing::TestApplication application_;
  QtDialogs dialogs_;
};

TEST_F(QtDialogsTest, TheEventDialogShowsTheEventAndHandsBackWhatWasTyped) {
  platform::EventDetails event{"Trip", 2027, 3, 14, 9, 30, false};
  dialogs_.OnShown([](QDialog& shown) {
    // A cast to a reference throws if another kind of dialog was opened, so a wrong dialog cannot
    // pass unnoticed.
    auto& dialog = dynamic_cast<EventDialog&>(shown);
    EXPECT_EQ(dialog.windowTitle(), "My Event");
    EXPECT_EQ(dialog.NameBox()->text(), "Trip");
    EXPECT_EQ(dialog.DateBox()->date(), QDate(2027, 3, 14));
    EXPECT_EQ(dialog.TimeBox()->time(), QTime(9, 30));
    EXPECT_FALSE(dialog.EveryYearBox()->isChecked());
    // Selected text is replaced by the first key; without this the name would keep "Trip" in it.
    dialog.NameBox()->selectAll();
    Type(dialog.NameBox(), QString::fromUtf8("Fête Ж"));
    // Every value set here differs from the one the event began with, so a field that is not
    // handed back shows in the comparison.
    dialog.DateBox()->setDate(QDate(2028, 2, 29));
    dialog.TimeBox()->setTime(QTime(18, 45));
    dialog.EveryYearBox()->setChecked(true);
    QTest::keyClick(&dialog, Qt::Key_Return);
  });
  ASSERT_TRUE(dialogs_.EditEvent(event));
  EXPECT_EQ(event, (platform::EventDetails{"Fête Ж", 2028, 2, 29, 18, 45, true}));
}

TEST_F(QtDialogsTest, ABlankNameKeepsTheDialogOpenAndCancelChangesNothing) {
  const platform::EventDetails before{"Trip", 2027, 3, 14, 9, 30, true};
  platform::EventDetails event = before;
  bool stayedOpen = false;
  dialogs_.OnShown([&](QDialog& shown) {
    auto& dialog = dynamic_cast<EventDialog&>(shown);
    dialog.NameBox()->setText("   ");
    QTest::keyClick(&dialog, Qt::Key_Return);
    // Noted between the two keys: Return must have left the dialog open with its message, and
    // Escape then closes it so that EditEvent can return.
    stayedOpen = dialog.isVisible() && dialog.Problem()->text() == "The event needs a name.";
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialogs_.EditEvent(event));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(event, before);
}

TEST_F(QtDialogsTest, TheNameBoxTakesSixtyCharactersOfAnyScript) {
  platform::EventDetails event{std::string(70, 'x'), 2027, 1, 1, 0, 0, false};
  dialogs_.OnShown([](QDialog& shown) {
    auto& dialog = dynamic_cast<EventDialog&>(shown);
    dialog.NameBox()->clear();
    // 65 is more than the limit, so the surplus must be dropped. The letter takes two bytes in
    // UTF-8, so a limit counted in bytes would leave too few.
    Type(dialog.NameBox(), QString(65, QChar(0x0416)));
    dialog.accept();
  });
  ASSERT_TRUE(dialogs_.EditEvent(event));
  EXPECT_EQ(QString::fromStdString(event.name), QString(platform::kEventNameMaxLength, QChar(0x0416)));
}

TEST_F(QtDialogsTest, TheFontChooserHandsBackFaceSizeStyleAndKeepsTheColourUnlessChanged) {
  // A face every machine that builds the program has (fonts-dseg), in a style it has.
  Font font{"DSEG14 Classic", 12, 0, MakeColor(10, 20, 30), 0};
  dialogs_.OnShown([](QDialog& dialog) {
    // The font chooser is looked up as a child of the shown dialog, not taken to be that dialog.
    auto* fonts = dialog.findChild<QFontDialog*>();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->currentFont().pointSize(), 12);
    QFont chosen = QFontDatabase::font("DSEG14 Classic", "Bold", 20);
    chosen.setUnderline(true);
    fonts->setCurrentFont(chosen);
    dialog.accept();
  });
  ASSERT_TRUE(dialogs_.PickFont(font));
  EXPECT_EQ(font.name, "DSEG14 Classic");
  EXPECT_EQ(font.size, 20);
  // The mask leaves other style bits out of the comparison; italic is checked by itself below.
  EXPECT_EQ(font.style & (kFontBold | kFontUnderline), kFontBold | kFontUnderline);
  EXPECT_EQ(font.style & kFontItalic, 0u);
  // The callback never touched the colour, so the one passed in must come back.
  EXPECT_EQ(font.color, MakeColor(10, 20, 30));

  // Second round: a rejected dialog must leave the font as the first round set it.
  const Font before = font;
  dialogs_.OnShown([](QDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(dialogs_.PickFont(font));
  EXPECT_EQ(font, before);
}

TEST_F(QtDialogsTest, AMessageShowsItsTextPlainlyWithTheStopSign) {
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  dialogs_.OnShown([&](QDialog& shown) {
    auto& box = dynamic_cast<QMessageBox&>(shown);
    // Copied out while the box is open, so the checks after ShowMessage need not touch it.
    text = box.text();
    title = box.windowTitle();
    icon = box.icon();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  dialogs_.ShowMessage("Pinewick", "<b>skins/bad.png</b> is not a PNG file", platform::BoxIcon::kStop);
  EXPECT_EQ(title, "Pinewick");
  EXPECT_EQ(text, "<b>skins/bad.png</b> is not a PNG file");
  EXPECT_EQ(icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace pinewick::qt
