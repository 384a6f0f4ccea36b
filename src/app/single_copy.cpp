#include "app/uFrmOrvelCountdownClock.h"

namespace pinewick {

// The user started the program again: that start meant "show me the widget".
void TfrmOrvelCountdownClock::ComeIntoView() {
  Window().SetOwnerToDesktop();
  if (!Visible()) Show();
  Window().SetForeground();
}

}  // namespace pinewick
