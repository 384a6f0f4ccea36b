#pragma once

#include <QDialog>

#include "platform/dialogs.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace pinewick::qt {

// "My Event": a name, a date with a calendar, a time of day, "Every year".
// OK with a blank name keeps the dialog open and says why.
class EventDialog final : public QDialog {
 public:
  explicit EventDialog(const platform::EventDetails& event);
  platform::EventDetails Details() const;

  QLineEdit* NameBox() const { return name_; }
  QDateEdit* DateBox() const { return date_; }
  QTimeEdit* TimeBox() const { return time_; }
  QCheckBox* EveryYearBox() const { return everyYear_; }
  QLabel* Problem() const { return problem_; }

  void accept() override;

 private:
  QLineEdit* name_;
  QDateEdit* date_;
  QTimeEdit* time_;
  QCheckBox* everyYear_;
  QLabel* problem_;
};

}  // namespace pinewick::qt
