#pragma once
// JSON outlines, in two forms. Our own schema (docs/outline-schema.json) is lossless:
//   {"$schema": ..., "version": 1, "nodes": [{"text", "url", "message", "key", "image",
//    "selectedImage", "children": [...]}]}
// The tree-widget form is what in-page tree libraries load:
//   [{"text", "a_attr": {"href", "title"}, "children": [...]}]
// The reader takes either, and nodes that mix them.

#include "interchange/outline_items.h"
#include "interchange/outline_text.h"

#include <string>
#include <string_view>

namespace ramure {

inline constexpr const char* kOutlineSchemaId = "https://ramure.org/schema/outline-1.json";
inline constexpr int kOutlineSchemaVersion = 1;

// Fails with OutlineNotReadable on text that is no JSON, with OutlineBadField on a value
// of the wrong type or a newer version of the schema, each at its line.
Outline ReadJsonOutline(std::string_view bytes);
std::string WriteJsonOutline(const Outline& outline);
void WriteJsonOutline(const Outline& outline, OutlineText& text);
std::string WriteJsonTree(const Outline& outline);
void WriteJsonTree(const Outline& outline, OutlineText& text);

} // namespace ramure
