// The tools reached from the SHIFT key bar: the editor on the output definition file or
// on the macro file, and zorbat's macro text output.  The child gets the real terminal
// while the pop-up window hides the main screen; the screen comes back exactly afterwards.
#pragma once

namespace zorlan {

constexpr int kToolDefinitionFile = 1;  // SHIFT+f·6 定義: the editor on ADDRESS.DEF
constexpr int kToolMacroOutput = 2;     // SHIFT+f·5 Macr: zorbat -m
constexpr int kToolMacroFile = 3;       // SHIFT+f·4 M.FL: the editor on ZORLAN.MAC

// Always 0: what the child does is its own affair.
int run_external_tool(int kind);

}  // namespace zorlan
