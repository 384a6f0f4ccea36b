#include "app/uFrmOrvelCountdownClock.h"
#include "countdown/due_date.h"

namespace pinewick {

namespace {

// The caption with the year that `due` falls in; the designed caption for an
// item that carries no holiday.
void ShowTargetedYear(ui::MenuItem& item, TDateTime due) {
  if (const auto holiday = HolidayNameForTag(item.tag)) item.caption = DueDateCaption(*holiday, due);
}

}  // namespace

void TfrmOrvelCountdownClock::DueDateClick(ui::MenuItem& sender) {
  // The day comes from the tag; the caption only tells which year it falls in.
  if (const auto day = DueDayForTag(sender.tag)) {
    dDueDate = RollForward(*day, Os().clock.Now());
    ShowTargetedYear(sender, dDueDate);
  }
  SetHint("Till " + sender.caption);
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
      ShowTargetedYear(*item, RollForward(*day, now));
    }
  }
}

}  // namespace pinewick
