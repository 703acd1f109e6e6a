#pragma once
// Hugo's site menu, the "main" menu of a site's configuration, in TOML or YAML:
//   [[menus.main]]
//   identifier = "m1-2"   parent = "m1"   weight = 20
//   name = "text"         url = "url"     title = "message"
// Each entry names its parent by identifier, and siblings go by weight. The writer gives
// each entry the identifier of its place ("m1", "m1-2": the first root's second child)
// and weights 10, 20, 30... among siblings, so a written menu reads back in its order.

#include "interchange/outline_items.h"

#include <string>
#include <string_view>

namespace ramure {

enum class HugoSyntax { Toml, Yaml };

// Reads menus.main (or menu.main) of a Hugo configuration: the nesting from each entry's
// parent (by identifier, else by name, as Hugo keys entries), siblings by weight, those
// without one after the others, then in the file's order. Fails with OutlineNotReadable on
// text that is not TOML (a key given twice included) or YAML, with OutlineBadField on a
// field of the wrong type, a repeated identifier, a parent that no entry is, or parents
// that run in a circle, each at its line. What the outline has no place for (pre, post,
// params, other menus...) is named in one line of report.
Outline ReadHugoMenu(std::string_view bytes, HugoSyntax syntax, OutlineReport* report = nullptr);
std::string WriteHugoMenu(const Outline& outline, HugoSyntax syntax);

} // namespace ramure
