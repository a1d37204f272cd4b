// The page writer: whatever a text holds, it comes out as text, and elements close in order.
#include "report/markup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Markup, TextsAndValuesAreEscapedAndForbiddenCharactersLeftOut) {
  struct Case {
    std::string text, escaped;
  };
  for (const Case& c : std::vector<Case>{
           {"plain", "plain"},
           {"<script>&amp;", "&lt;script&gt;&amp;amp;"},
           {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
           {"tab\tline\ncr\r", "tab\tline\ncr\r"},
           {std::string("nul\0bel\x07"
                        "esc\x1b",
                        12),
            "nulbelesc"},
           {"\xEF\xBF\xBE\xEF\xBF\xBF", ""},  // U+FFFE, U+FFFF
           {"\xED\xA0\x80", ""},              // a surrogate, no UTF-8
           {"\xFF\xC3(", "("},                // bytes that are no UTF-8
           {"\xC3\xA4\xE2\x98\xBA\xF0\x9F\x93\xAC", "\xC3\xA4\xE2\x98\xBA\xF0\x9F\x93\xAC"},
       }) {
    EXPECT_EQ(MarkupEscaped(c.text), c.escaped) << c.text;
  }
}

TEST(Markup, ElementsCloseInTheOrderTheyWereOpened) {
  Markup m;
  MarkupOpen(&m, "table", {{"class", "a\"b"}});
  MarkupOpen(&m, "tr");
  MarkupElement(&m, "td", {{"title", "<&>"}}, "x</td><script>");
  MarkupEmpty(&m, "rect", {{"x", "1"}, {"y", "2"}});
  MarkupCloseAll(&m);
  MarkupClose(&m);  // none open: nothing
  EXPECT_EQ(m.out,
            "<table class=\"a&quot;b\"><tr><td title=\"&lt;&amp;&gt;\">x&lt;/td&gt;&lt;script&gt;"
            "</td><rect x=\"1\" y=\"2\"/></tr></table>");
  EXPECT_TRUE(m.open.empty());
}

TEST(Markup, StyleSheetCannotEndItsElement) {
  Markup m;
  MarkupStyle(&m, "a{color:#111}</style><b>&amp;");
  EXPECT_EQ(m.out, "<style>a{color:#111}/style>b>amp;</style>");
}

}  // namespace
