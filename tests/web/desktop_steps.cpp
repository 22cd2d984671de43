// The window's behaviour as the desktop program runs it, compiled for the
// build host, for the page's tests to compare the page with: one
// form::WindowBehaviour takes a session of requests from standard input,
// one a line, and answers each with one line of the steps it returns.
//
// Requests, texts as hex digits of their UTF-8 bytes ("-" for an empty
// text):
//   start                  the start values, answered as
//                          frequency:F component:C result:R caption:T unit:N
//   calculate XL|XC FREQUENCY COMPONENT UNIT_INDEX
//   unit UNIT_INDEX
// Answers: the steps, separated by blanks, each KIND:TEXT with the text in
// hex and KIND one of message, result, caption, error, the names the
// page's core gives them:
//   calculate XC 3530 31303075 2
//     -> result:33312e383330393838363138333739 result:33312e383331204f686d
//        caption:5472656c76616e642058433a
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "form/window_behaviour.h"
#include "web/step_names.h"

namespace {

std::string FromHex(const std::string& hex) {
  if (hex == "-") return {};
  std::string text;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return text;
}

std::string ToHex(const std::string& text) {
  std::string hex;
  char digits[3];
  for (const char c : text) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex.empty() ? "-" : hex;
}

void Answer(const std::vector<form::Step>& steps) {
  std::string line;
  for (const form::Step& step : steps) {
    if (!line.empty()) line += ' ';
    line += web::StepName(step.kind);
    line += ':';
    line += ToHex(step.text);
  }
  std::cout << line << '\n' << std::flush;
}

}  // namespace

int main() {
  form::WindowBehaviour behaviour;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string request;
    words >> request;
    if (request == "start") {
      const form::StartValues start = form::Start();
      std::cout << "frequency:" << ToHex(start.frequency)
                << " component:" << ToHex(start.component)
                << " result:" << ToHex(start.result)
                << " caption:" << ToHex(start.result_caption)
                << " unit:" << start.unit_index << '\n'
                << std::flush;
    } else if (request == "calculate") {
      std::string kind, frequency, component;
      int unit = 0;
      if (!(words >> kind >> frequency >> component >> unit) ||
          (kind != "XL" && kind != "XC")) {
        std::cerr << "desktop_steps: bad request: " << line << '\n';
        return 2;
      }
      Answer(behaviour.Calculate(kind == "XL" ? form::Reactance::kInductive
                                              : form::Reactance::kCapacitive,
                                 FromHex(frequency), FromHex(component), unit));
    } else if (request == "unit") {
      int unit = 0;
      if (!(words >> unit)) {
        std::cerr << "desktop_steps: bad request: " << line << '\n';
        return 2;
      }
      Answer(behaviour.ChangeUnit(unit));
    } else {
      std::cerr << "desktop_steps: bad request: " << line << '\n';
      return 2;
    }
  }
  return 0;
}
