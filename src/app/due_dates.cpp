#include "app/uFrmOrvelCountdownClock.h"
#include "countdown/due_date.h"

namespace pinewick {

void TfrmOrvelCountdownClock::DueDateClick(ui::MenuItem& sender) {
  SetHint("Till " + sender.caption);
  // The day comes from the tag; the year in the caption is fixed text.
  if (const auto day = DueDayForTag(sender.tag)) dDueDate = RollForward(*day, Os().clock.Now());
}

void TfrmOrvelCountdownClock::ReselectDueDate() {
  for (ui::MenuItem* item : {ChristmasDecember2420071, Christmas1, ChristmasJanuary71, NewYear1}) {
    if (item->Checked()) DueDateClick(*item);
  }
}

}  // namespace pinewick
