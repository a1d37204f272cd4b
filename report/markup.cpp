// The XHTML writer: escaping by construction, elements closed in the order they were opened.
#include "report/markup.h"

#include "platform/core/utf16.h"

namespace {

// The characters XML 1.0 permits. Other control characters, surrogates, U+FFFE and U+FFFF are
// barred even as numeric references, so escaping could not save them.
bool AllowedInXml(char32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Each attribute brings its own leading space, so an empty list adds nothing to the tag. Only
// values are escaped; names go out as given.
void PutAttributes(Markup* page, std::initializer_list<Attribute> attributes) {
  for (const Attribute& a : attributes) {
    page->out += ' ';
    page->out += a.name;
    page->out += "=\"";
    page->out += MarkupEscaped(a.value);
    page->out += '"';
  }
}

}  // namespace

// Quotes are escaped along with the brackets, so one function serves both element text and quoted
// attribute values.
std::string MarkupEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t cp = NextUtf8(text, &at);
    // NextUtf8 has already moved `at` on, so the character is dropped and the loop continues: "a",
    // 0x07, "b" gives "ab".
    if (cp == kNotUtf8 || !AllowedInXml(cp)) continue;
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.append(text.substr(from, at - from));
    }
  }
  return out;
}

void MarkupOpen(Markup* page, std::string_view tag, std::initializer_list<Attribute> attributes) {
  page->out += '<';
  page->out += tag;
  PutAttributes(page, attributes);
  page->out += '>';
  page->open.push_back(tag);
}

// Closes the innermost open element; with none open it writes nothing.
void MarkupClose(Markup* page) {
  if (page->open.empty()) return;
  page->out += "</";
  page->out += page->open.back();
  page->out += '>';
  page->open.pop_back();
}

void MarkupCloseAll(Markup* page) {
  while (!page->open.empty()) MarkupClose(page);
}

void MarkupText(Markup* page, std::string_view text) {
  page->out += MarkupEscaped(text);
}

void MarkupElement(Markup* page, std::string_view tag, std::initializer_list<Attribute> attributes,
                   std::string_view text) {
  MarkupOpen(page, tag, attributes);
  MarkupText(page, text);
  MarkupClose(page);
}

// Never pushed on the open stack, so no MarkupClose belongs to it.
void MarkupEmpty(Markup* page, std::string_view tag, std::initializer_list<Attribute> attributes) {
  page->out += '<';
  page->out += tag;
  PutAttributes(page, attributes);
  page->out += "/>";
}

// An XML parser reads style content as markup, so "<" and "&" are left out; ">" stays for child
// selectors.
void MarkupStyle(Markup* page, std::string_view css) {
  MarkupOpen(page, "style");
  for (char c : css)
    if (c != '<' && c != '&') page->out += c;
  MarkupClose(page);
}

void MarkupLine(Markup* page) {
  page->out += '\n';
}
