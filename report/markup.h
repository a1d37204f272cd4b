// A small writer of XHTML: elements opened and closed in order, every text and attribute
// value escaped as it goes in, so nothing from a history can become markup.
#ifndef TABUL_REPORT_MARKUP_H_
#define TABUL_REPORT_MARKUP_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/// A page being written: its bytes and the elements still open, innermost last.
struct Markup {
  std::string out;
  std::vector<std::string_view> open;
};

/// One attribute. Its name is the program's own; its value is any text.
struct Attribute {
  std::string_view name;
  std::string_view value;
};

/// `text` (UTF-8) fit for an XML text or attribute value: `&`, `<`, `>`, `"` and `'` as
/// references, the characters XML forbids (C0 controls but tab and line ends, surrogates,
/// U+FFFE, U+FFFF, bytes that are no UTF-8) left out. Never fails.
std::string MarkupEscaped(std::string_view text);

/// Opens element `tag` with `attributes`. Never fails.
void MarkupOpen(Markup* page, std::string_view tag,
                std::initializer_list<Attribute> attributes = {});
/// Closes the innermost open element; nothing when none is open. Never fails.
void MarkupClose(Markup* page);
/// Closes every open element, innermost first. Never fails.
void MarkupCloseAll(Markup* page);
/// Writes `text`, escaped. Never fails.
void MarkupText(Markup* page, std::string_view text);
/// Writes element `tag` holding `text`, escaped. Never fails.
void MarkupElement(Markup* page, std::string_view tag, std::initializer_list<Attribute> attributes,
                   std::string_view text);
/// Writes an element without content: `<tag .../>`. Never fails.
void MarkupEmpty(Markup* page, std::string_view tag,
                 std::initializer_list<Attribute> attributes = {});
/// Writes the program's own style sheet `css` inside a style element. A browser reads a page
/// named .HTM as HTML, where a style's content is not unescaped, so it is written as it stands:
/// `<` and `&`, which could end it or mean a reference as XML, are left out. Never fails.
void MarkupStyle(Markup* page, std::string_view css);
/// A line end between elements, for a page a person can read. Never fails.
void MarkupLine(Markup* page);

#endif  // TABUL_REPORT_MARKUP_H_
