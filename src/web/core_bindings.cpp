// The window's behaviour (form/window_behaviour.h) as the web page's script
// sees it, through embind. The script decides nothing: it shows the start
// values, fills the unit box with the items given here, and carries out the
// steps that a press or a change returns, in their order.
//
//   start()      -> {frequency: "50", component: "100u",
//                    result: "31.831 Ohm", resultCaption: "Trelvand XC:",
//                    unitIndex: 2}
//   unitItems()  -> ["[OFF]", "mOhm", "Ohm", "KOhm", "MOhm"]
//   new WindowBehaviour()
//     .calculate("XC", "50", "100u", 2)
//       -> [{kind: "result", text: "31.830988618379"},
//           {kind: "result", text: "31.831 Ohm"},
//           {kind: "caption", text: "Trelvand XC:"}]
//     .changeUnit(3)  -> [{kind: "result", text: "0.032 KOhm"}]
//
// Step kinds: "message" (the message box), "result" (the result field's
// text), "caption" (the result label's caption), "error" (the error box;
// its text has its point). Texts are JavaScript strings both ways.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/window_behaviour.h"
#include "web/step_names.h"

namespace {

using emscripten::val;

val StepsToJs(const std::vector<form::Step>& steps) {
  val list = val::array();
  for (const form::Step& step : steps) {
    val entry = val::object();
    entry.set("kind", val(web::StepName(step.kind)));
    entry.set("text", val(step.text));
    list.call<void>("push", entry);
  }
  return list;
}

// What the Qt window's event loop does for a failure that the behaviour
// does not report itself (it reports the arithmetic faults): one error box.
// Nothing may unwind into the script, which would then stop half-way.
template <typename Handler>
val Run(Handler handler) {
  val steps;
  if (const auto text =
          form::FailureBoxText([&] { steps = StepsToJs(handler()); })) {
    return StepsToJs({{form::Step::Kind::kErrorBox, *text}});
  }
  return steps;
}

class WindowBehaviourBinding {
 public:
  // kind is the frame's name, "XL" or "XC"; the page's buttons name it.
  val Calculate(const std::string& kind, const std::string& frequency,
                const std::string& component, int unit_index) {
    return Run([&] {
      if (kind != "XL" && kind != "XC") {
        throw std::invalid_argument("calculate: kind is neither XL nor XC");
      }
      return behaviour_.Calculate(kind == "XL" ? form::Reactance::kInductive
                                               : form::Reactance::kCapacitive,
                                  frequency, component, unit_index);
    });
  }

  val ChangeUnit(int unit_index) const {
    return Run([&] { return behaviour_.ChangeUnit(unit_index); });
  }

 private:
  form::WindowBehaviour behaviour_;
};

val Start() {
  const form::StartValues start = form::Start();
  val values = val::object();
  values.set("frequency", val(start.frequency));
  values.set("component", val(start.component));
  values.set("result", val(start.result));
  values.set("resultCaption", val(start.result_caption));
  values.set("unitIndex", val(start.unit_index));
  return values;
}

val UnitItems() {
  val items = val::array();
  for (const std::string& item : form::UnitItems()) {
    items.call<void>("push", val(item));
  }
  return items;
}

}  // namespace

EMSCRIPTEN_BINDINGS(trelvand_core) {
  emscripten::function("start", &Start);
  emscripten::function("unitItems", &UnitItems);
  emscripten::class_<WindowBehaviourBinding>("WindowBehaviour")
      .constructor<>()
      .function("calculate", &WindowBehaviourBinding::Calculate)
      .function("changeUnit", &WindowBehaviourBinding::ChangeUnit);
}
