#include "app/uFrmOrvelCountdownClock.h"
#include "countdown/due_date.h"

namespace pinewick {

namespace {

constexpr const char* kTrayHintStart = "Pinewick: ";

// The caption with the year that `due` falls in; the designed caption for an
// item that carries no holiday.
void ShowTargetedYear(ui::MenuItem& item, TDateTime due) {
  if (const auto holiday = HolidayNameForTag(item.tag)) item.caption = DueDateCaption(*holiday, due);
}

}  // namespace

TDateTime TfrmOrvelCountdownClock::DueDateFor(DueDay day, TDateTime now) {
  return GreetOnTheDay1->Checked() ? RollForwardKeepingDueDay(day, now) : RollForward(day, now);
}

void TfrmOrvelCountdownClock::DueDateClick(ui::MenuItem& sender) {
  // The day comes from the tag; the caption only tells which year it falls in.
  if (const auto day = DueDayForTag(sender.tag)) {
    dDueDate = DueDateFor(*day, Os().clock.Now());
    ShowTargetedYear(sender, dDueDate);
  }
  SetHint("Till " + sender.caption);
  UpdateTrayHint();
}

void TfrmOrvelCountdownClock::ReselectDueDate() {
  for (ui::MenuItem* item : {ChristmasDecember2420071, Christmas1, ChristmasJanuary71, NewYear1}) {
    if (item->Checked()) DueDateClick(*item);
  }
}

void TfrmOrvelCountdownClock::UpdateDueDateCaptions() {
  const TDateTime now = Os().clock.Now();
  for (ui::MenuItem* item : {ChristmasDecember2420071, Christmas1, NewYear1, ChristmasJanuary71}) {
    // The checked item is what the widget counts to, even on its due day
    // when choosing it again would target the next year.
    if (item->Checked()) {
      ShowTargetedYear(*item, dDueDate);
    } else if (const auto day = DueDayForTag(item->tag)) {
      ShowTargetedYear(*item, DueDateFor(*day, now));
    }
  }
}

void TfrmOrvelCountdownClock::GreetOnTheDay1Click(ui::MenuItem&) {
  // Turned on during the due day, the day is greeted at once. Turned off, the
  // caption counts on from the date it has, as it always did.
  if (GreetOnTheDay1->Checked()) ReselectDueDate();
  OnDrawWidget();
}

ui::MenuItem* TfrmOrvelCountdownClock::CheckedDueDateItem() {
  for (ui::MenuItem* item : {ChristmasDecember2420071, Christmas1, ChristmasJanuary71, NewYear1}) {
    if (item->Checked()) return item;
  }
  return nullptr;
}

bool TfrmOrvelCountdownClock::Greeting(TDateTime now) {
  return GreetOnTheDay1->Checked() && now >= dDueDate && now < dDueDate + 1.0;
}

bool TfrmOrvelCountdownClock::FollowDueDay() {
  const TDateTime now = Os().clock.Now();
  bool dueMoment = false;
  if (GreetOnTheDay1->Checked()) {
    if (now >= dDueDate + 1.0) ReselectDueDate();
    dueMoment = lastFollowed_ && *lastFollowed_ < dDueDate && Greeting(now);
  }
  lastFollowed_ = now;
  UpdateTrayHint();
  return dueMoment;
}

void TfrmOrvelCountdownClock::UpdateTrayHint() {
  const ui::MenuItem* item = CheckedDueDateItem();
  if (item == nullptr) return;
  const auto name = ShortNameForTag(item->tag);
  const auto day = DueDayForTag(item->tag);
  if (!name || !day) return;
  const TDateTime now = Os().clock.Now();
  // Counting on past its day (greeting off), the tip already tells of the next one.
  const TDateTime due = now >= dDueDate + 1.0 ? RollForward(*day, now) : dDueDate;
  RxTrayIcon1.SetHint(kTrayHintStart + TimeLeftText(*name, due, now));
}

}  // namespace pinewick
