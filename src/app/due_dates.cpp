/*
 * Keeps dDueDate, the date the widget counts to, in step with the checked due date item and the
 * clock. A choice enters through DueDateClick, which works out the date and then rewrites the menu
 * captions, the widget hint and the tray text from it. With greeting on, FollowDueDay moves on to
 * the next date once a day is over and reports the moment the date arrives. Both paths depend on
 * myEvent_, the user's own event, which may be unset.
 */
#include "app/uFrmOrvelCountdownClock.h"
#include "countdown/due_date.h"
#include "countdown/due_moment.h"

namespace pinewick {

namespace {

constexpr const char* kTrayHintStart = "Pinewick: ";
constexpr const char* kMyEventCaption = "My Event...";

}  // namespace

std::optional<DueTarget> TfrmOrvelCountdownClock::DueTargetOf(const ui::MenuItem& item) {
  if (&item != MyEvent1) return DueTarget{item.tag, std::nullopt};
  if (!myEvent_) return std::nullopt;
  // Tag 0 is also the tag of Christmas1, so the event in the second field is what tells the two
  // apart.
  return DueTarget{0, myEvent_};
}

std::optional<TDateTime> TfrmOrvelCountdownClock::DueDateFor(const ui::MenuItem& item, TDateTime now) {
  const std::optional<DueTarget> target = DueTargetOf(item);
  if (!target) return std::nullopt;
  return DueMomentAt(*target, now, GreetOnTheDay1->Checked(), [this](TDateTime due) { return InDueDay(due); });
}

bool TfrmOrvelCountdownClock::InDueDay(TDateTime due) {
  return DueDayPhaseAt(Os().clock.UtcFromLocal(due), Os().clock.NowUtc()) == DueDayPhase::kDuring;
}

bool TfrmOrvelCountdownClock::DueDayOver(TDateTime due) {
  return DueDayPhaseAt(Os().clock.UtcFromLocal(due), Os().clock.NowUtc()) == DueDayPhase::kOver;
}

void TfrmOrvelCountdownClock::DueDateClick(ui::MenuItem& sender) {
  // A choice without a date leaves dDueDate as it was. The order below matters: the captions read
  // dDueDate for the checked item, and the hint is built from the caption.
  if (const auto due = DueDateFor(sender, Os().clock.Now())) dDueDate = *due;
  UpdateDueDateCaptions();
  UpdateWidgetHint(sender);
  UpdateTrayHint();
}

void TfrmOrvelCountdownClock::MyEvent1Click(ui::MenuItem&) {
  platform::EventDetails details;
  if (myEvent_) {
    const DateTimeParts& at = myEvent_->moment;
    details = {myEvent_->name, at.year, at.month, at.day, at.hour, at.minute, myEvent_->everyYear};
  } else {
    const DateTimeParts today = DecodeDateTime(Os().clock.Now());
    details = {"", today.year, today.month, today.day, 0, 0, false};
  }
  if (!Os().dialogs.EditEvent(details)) return;
  const OwnEvent chosen{details.name, {details.year, details.month, details.day, details.hour, details.minute},
                        details.everyYear};
  // Tested before myEvent_ is touched, so a refused entry leaves the former event and its date in
  // force.
  if (!IsUsableEventName(chosen.name) || !IsUsableEventMoment(chosen.moment)) {
    App().ShowMessage("The event was not changed: it needs a name of up to 60 characters and a date the calendar "
                      "has (" + FormatIsoMoment(chosen.moment) + ").");
    return;
  }
  // Event first, then the check mark, then the date: DueTargetOf gives nothing without an event,
  // and the captions use dDueDate just for the item that is checked.
  myEvent_ = chosen;
  MyEvent1->SetChecked(true);
  DueDateClick(*MyEvent1);
  OnDrawWidget();
  // Kept at once: an event typed in is not lost to a crash before the close.
  FormStorage1.Save();
}

void TfrmOrvelCountdownClock::ReselectDueDate() {
  // A checked MyEvent1 with no event behind it would yield no date and leave dDueDate stale, so
  // Christmas1 takes over.
  if (MyEvent1->Checked() && !myEvent_) Christmas1->SetChecked(true);
  if (ui::MenuItem* item = CheckedDueDateItem()) DueDateClick(*item);
}

void TfrmOrvelCountdownClock::UpdateDueDateCaptions() {
  const TDateTime now = Os().clock.Now();
  for (ui::MenuItem* item : {ChristmasDecember2420071, Christmas1, NewYear1, ChristmasJanuary71, MyEvent1}) {
    const std::optional<std::string> name = item == MyEvent1 ? ShortNameOf(*item) : HolidayNameForTag(item->tag);
    if (!name) {
      if (item == MyEvent1) item->caption = kMyEventCaption;
      continue;
    }
    // The checked item is what the widget counts to, even on its due day
    // when choosing it again would target the next year.
    const std::optional<TDateTime> due = item->Checked() ? dDueDate : DueDateFor(*item, now);
    if (due) item->caption = DueDateCaption(*name, *due);
  }
}

void TfrmOrvelCountdownClock::GreetOnTheDay1Click(ui::MenuItem&) {
  // Turned on during the due day, the day is greeted at once. Turned off, the
  // caption counts on from the date it has, as it always did.
  if (GreetOnTheDay1->Checked()) ReselectDueDate();
  OnDrawWidget();
}

ui::MenuItem* TfrmOrvelCountdownClock::CheckedDueDateItem() {
  for (ui::MenuItem* item : {ChristmasDecember2420071, Christmas1, ChristmasJanuary71, NewYear1, MyEvent1}) {
    if (item->Checked()) return item;
  }
  return nullptr;
}

bool TfrmOrvelCountdownClock::Greeting() { return GreetOnTheDay1->Checked() && InDueDay(dDueDate); }

bool TfrmOrvelCountdownClock::EventPassed() {
  // True only with myEvent_ set, which lets UpdateWidgetHint read the name without a test of its
  // own. A yearly event does not count as passed, as it has a next date.
  return MyEvent1->Checked() && myEvent_ && !myEvent_->everyYear && DueDayOver(dDueDate);
}

// Returns true on the first call that reaches the due moment with greeting on. For a date at
// 00:00:00, a call at 23:59:59 followed by one at 00:00:00 gives true; the call after that finds
// lastFollowed_ no longer before the date and gives false.
bool TfrmOrvelCountdownClock::FollowDueDay() {
  const TDateTime now = Os().clock.Now();
  bool dueMoment = false;
  if (GreetOnTheDay1->Checked()) {
    // Must come before the test below, which has to see the new date. A passed one-off event has
    // no next date and stays.
    if (DueDayOver(dDueDate) && !EventPassed()) ReselectDueDate();
    dueMoment = lastFollowed_ && *lastFollowed_ < dDueDate && Greeting();
  }
  // Recorded with greeting off too, so turning it on later does not report a moment long gone.
  lastFollowed_ = now;
  // A one-off event ending while the widget runs tells when it was.
  if (EventPassed()) UpdateWidgetHint(*MyEvent1);
  UpdateTrayHint();
  return dueMoment;
}

std::optional<std::string> TfrmOrvelCountdownClock::ShortNameOf(const ui::MenuItem& item) {
  if (&item == MyEvent1) return myEvent_ ? std::optional(myEvent_->name) : std::nullopt;
  return ShortNameForTag(item.tag);
}

void TfrmOrvelCountdownClock::UpdateWidgetHint(const ui::MenuItem& item) {
  const std::string hint = EventPassed() ? EventPassedHint(myEvent_->name, dDueDate) : "Till " + item.caption;
  if (Hint() != hint) SetHint(hint);
}

void TfrmOrvelCountdownClock::UpdateTrayHint() {
  const ui::MenuItem* item = CheckedDueDateItem();
  if (item == nullptr) return;
  const std::optional<std::string> name = ShortNameOf(*item);
  if (!name) return;
  std::string text;
  if (EventPassed()) {
    text = EventPassedHint(*name, dDueDate);
  } else if (InDueDay(dDueDate)) {
    text = *name + " today";
  } else {
    const TDateTime now = Os().clock.Now();
    // Counting on past its day (greeting off), the tip already tells of the next one.
    const TDateTime due = DueDayOver(dDueDate) ? DueDateFor(*item, now).value_or(dDueDate) : dDueDate;
    text = TimeLeftText(*name, due, now);
  }
  RxTrayIcon1.SetHint(kTrayHintStart + text);
}

std::optional<OwnEvent> TfrmOrvelCountdownClock::ReadOwnEvent() {
  ui::FormStorage& storage = FormStorage1;
  const std::string name = storage.ReadString(kEventNameValue, "");
  const std::string moment = storage.ReadString(kEventDateValue, "");
  const std::string everyYear = storage.ReadString(kEventEveryYearValue, "");
  return OwnEventFromStored(name, moment, everyYear);
}

void TfrmOrvelCountdownClock::WriteOwnEvent() {
  // With no event nothing is written, so values stored before stay in place.
  if (!myEvent_) return;
  FormStorage1.WriteString(kEventNameValue, myEvent_->name);
  FormStorage1.WriteString(kEventDateValue, FormatIsoMoment(myEvent_->moment));
  FormStorage1.WriteString(kEventEveryYearValue, myEvent_->everyYear ? "True" : "False");
}

}  // namespace pinewick
