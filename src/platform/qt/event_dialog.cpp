/*
 * The constructor fills the editors from the given event, accept() holds the dialog open while the
 * name is blank, and Details() reads the editors back. Adding the editors to the layouts makes
 * them children of the dialog, which deletes them with itself.
 */
#include "platform/qt/event_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace pinewick::qt {

EventDialog::EventDialog(const platform::EventDetails& event)
    : name_(new QLineEdit),
      date_(new QDateEdit),
      time_(new QTimeEdit),
      everyYear_(new QCheckBox("Every &year")),
      problem_(new QLabel) {
  setWindowTitle("My Event");
  // With no owner to stay above, an "always on top" widget could cover it.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  name_->setMaxLength(platform::kEventNameMaxLength);
  name_->setText(QString::fromStdString(event.name));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat("d MMMM yyyy");
  const QDate date(event.year, event.month, event.day);
  // A date that does not exist, such as 30 February or the all-zero default, opens as today
  // instead.
  date_->setDate(date.isValid() ? date : QDate::currentDate());
  time_->setDisplayFormat("HH:mm");
  time_->setTime(QTime(event.hour, event.minute));
  everyYear_->setChecked(event.everyYear);
  problem_->setTextFormat(Qt::PlainText);

  auto* form = new QFormLayout;
  form->addRow("&Name:", name_);
  form->addRow("&Date:", date_);
  form->addRow("&Time:", time_);
  form->addRow("", everyYear_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // OK goes through the override below, so the name check comes before closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &EventDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &EventDialog::reject);
  connect(name_, &QLineEdit::textChanged, problem_, &QLabel::clear);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

// A name of spaces alone counts as empty. Returning without the base call keeps the dialog open,
// and the message stays until the name changes.
void EventDialog::accept() {
  if (name_->text().trimmed().isEmpty()) {
    problem_->setText("The event needs a name.");
    name_->setFocus();
    return;
  }
  QDialog::accept();
}

// Trimming serves only the check in accept(): " Gala " passes and comes back with its spaces.
platform::EventDetails EventDialog::Details() const {
  const QDate date = date_->date();
  const QTime time = time_->time();
  return {name_->text().toStdString(), date.year(), date.month(), date.day(), time.hour(), time.minute(),
          everyYear_->isChecked()};
}

}  // namespace pinewick::qt
