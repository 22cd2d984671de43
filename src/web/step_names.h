// The names the web page's script knows the window's steps by: "message"
// (the message box), "result" (the result field's text), "caption" (the
// result label's caption), "error" (the error box).
#ifndef TRELVAND_WEB_STEP_NAMES_H_
#define TRELVAND_WEB_STEP_NAMES_H_

#include "form/window_behaviour.h"

namespace web {

inline const char* StepName(form::Step::Kind kind) {
  switch (kind) {
    case form::Step::Kind::kMessageBox:
      return "message";
    case form::Step::Kind::kSetResult:
      return "result";
    case form::Step::Kind::kSetResultCaption:
      return "caption";
    case form::Step::Kind::kErrorBox:
      return "error";
  }
  // A kind added to the behaviour without a name here is still shown, as
  // the error box it is most likely to be.
  return "error";
}

}  // namespace web

#endif  // TRELVAND_WEB_STEP_NAMES_H_
