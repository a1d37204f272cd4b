// Measures the page in the frame "page" once it has loaded, as laid out at the frame's width:
// every text box inside that width, no two of them overlapping, nothing scrolling sideways or
// cut by an element. Its findings go into a <pre id="measure"> of this document, one line
// each after the width and the count of text boxes, "ok" when there are none.
(function () {
  const frame = document.getElementById("page");
  frame.addEventListener("load", function () {
    const doc = frame.contentDocument;
    const view = frame.contentWindow;
    const found = [];
    const root = doc.documentElement;
    const width = root.clientWidth;
    if (root.scrollWidth > width) found.push("scrolls sideways: " + root.scrollWidth + " > " + width);
    const boxes = [];
    const walker = doc.createTreeWalker(doc.body, view.NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.data.trim()) continue;
      if (node.parentElement.closest("title, style, script")) continue;
      const range = doc.createRange();
      range.selectNodeContents(node);
      for (const box of range.getClientRects()) {
        if (box.width < 0.5 || box.height < 0.5) continue;
        const text = node.data.trim().slice(0, 40);
        boxes.push({ node, text, box });
        if (box.left < -0.5 || box.right > width + 0.5)
          found.push("outside: " + text + " at " + box.left.toFixed(1) + ".." + box.right.toFixed(1));
      }
    }
    // Line boxes of neighbouring lines may touch; a real overlap is more than a pixel each way.
    for (let i = 0; i < boxes.length; ++i)
      for (let j = i + 1; j < boxes.length; ++j) {
        const a = boxes[i], b = boxes[j];
        if (a.node === b.node) continue;
        const x = Math.min(a.box.right, b.box.right) - Math.max(a.box.left, b.box.left);
        const y = Math.min(a.box.bottom, b.box.bottom) - Math.max(a.box.top, b.box.top);
        if (x > 1 && y > 1) found.push("overlap: " + a.text + " | " + b.text);
      }
    // An element that clips or scrolls its content shows only part of it.
    for (const element of doc.body.querySelectorAll("*")) {
      if (element.namespaceURI !== "http://www.w3.org/1999/xhtml") continue;
      if (view.getComputedStyle(element).overflowX === "visible") continue;
      if (element.scrollWidth > element.clientWidth + 1)
        found.push("cut: " + element.tagName + " " + element.scrollWidth + " > " + element.clientWidth);
    }
    const out = document.createElement("pre");
    out.id = "measure";
    out.textContent = "width " + width + "\nboxes " + boxes.length + "\n" +
                      (found.length ? found.join("\n") : "ok");
    document.body.appendChild(out);
  });
})();
