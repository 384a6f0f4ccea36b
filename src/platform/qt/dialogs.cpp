/*
 * Each public call builds its dialog on the stack and hands it to Run, which blocks in a nested
 * loop until the dialog closes. PickFont and EditEvent write to the caller's struct only after an
 * accepted result, so cancelling leaves it untouched. FontDialog keeps the colour apart from the
 * embedded chooser, and WriteTo joins the two again.
 */
#include "platform/qt/dialogs.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/event_dialog.h"

namespace pinewick::qt {

namespace {

QFont QFontOf(const Font& font) {
  QFont chosen(QString::fromStdString(font.name));
  // Qt takes only point sizes above 0, so a size of 0 keeps the toolkit's default.
  if (font.size > 0) chosen.setPointSize(font.size);
  chosen.setBold((font.style & kFontBold) != 0);
  chosen.setItalic((font.style & kFontItalic) != 0);
  chosen.setUnderline((font.style & kFontUnderline) != 0);
  chosen.setStrikeOut((font.style & kFontStrikeOut) != 0);
  return chosen;
}

void ShowSwatch(QPushButton& button, const QColor& color) {
  QPixmap swatch(24, 12);
  swatch.fill(color);
  button.setIcon(QIcon(swatch));
}

// The font chooser as a page of a dialog that also has the colour.
class FontDialog final : public QDialog {
 public:
  explicit FontDialog(const Font& font)
      : fonts_(new QFontDialog(QFontOf(font), this)),
        colour_(QColor(RedOf(font.color), GreenOf(font.color), BlueOf(font.color))) {
    setWindowTitle("Font");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // A QFontDialog is a window by default; the plain widget flag lets it sit in this dialog's
    // layout.
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons);
    auto* colourButton = new QPushButton("&Colour...");
    ShowSwatch(*colourButton, colour_);
    connect(colourButton, &QPushButton::clicked, this, [this, colourButton] {
      const QColor picked = QColorDialog::getColor(colour_, this, "Colour");
      // An invalid colour means the picker was cancelled, so the earlier choice stays.
      if (!picked.isValid()) return;
      colour_ = picked;
      ShowSwatch(*colourButton, colour_);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // With ActionRole a click emits neither accepted nor rejected, so choosing a colour leaves the
    // dialog open.
    buttons->addButton(colourButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addWidget(buttons);
  }

  void WriteTo(Font& font) const {
    const QFont chosen = fonts_->currentFont();
    font.name = chosen.family().toStdString();
    // pointSize() is -1 for a font sized in pixels; the old size is kept then.
    font.size = chosen.pointSize() > 0 ? chosen.pointSize() : font.size;
    // The flags combine into one value: bold with underline gives 1 | 4 = 5.
    font.style = (chosen.bold() ? kFontBold : 0u) | (chosen.italic() ? kFontItalic : 0u) |
                 (chosen.underline() ? kFontUnderline : 0u) | (chosen.strikeOut() ? kFontStrikeOut : 0u);
    font.color = MakeColor(static_cast<std::uint8_t>(colour_.red()), static_cast<std::uint8_t>(colour_.green()),
                           static_cast<std::uint8_t>(colour_.blue()));
  }

 private:
  QFontDialog* fonts_;
  QColor colour_;
};

}  // namespace

int QtDialogs::Run(QDialog& dialog) {
  // The zero timer can fire only once exec() runs its loop, so the hook finds the dialog shown.
  if (onShown_) QTimer::singleShot(0, &dialog, [this, &dialog] { onShown_(dialog); });
  return dialog.exec();
}

void QtDialogs::ShowMessage(const std::string& caption, const std::string& text, platform::BoxIcon icon) {
  QMessageBox box(icon == platform::BoxIcon::kStop ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  Run(box);
}

bool QtDialogs::PickFont(Font& font) {
  FontDialog dialog(font);
  if (Run(dialog) != QDialog::Accepted) return false;
  dialog.WriteTo(font);
  return true;
}

bool QtDialogs::EditEvent(platform::EventDetails& event) {
  EventDialog dialog(event);
  if (Run(dialog) != QDialog::Accepted) return false;
  event = dialog.Details();
  return true;
}

}  // namespace pinewick::qt
