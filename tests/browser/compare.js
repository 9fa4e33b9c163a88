// Runs after every image has loaded or failed: compares each tag's width and
// height with what Chromium draws and writes the verdict into the row.
window.addEventListener("load", function () {
    var passed = 0, failed = 0;
    var rows = document.querySelectorAll(".row");
    for (var i = 0; i < rows.length; i++) {
        var row = rows[i];
        var verdict = judge(row);
        var out = document.createElement("output");
        out.className = "verdict";
        out.setAttribute("data-verdict", verdict.verdict);
        out.setAttribute("data-detail", verdict.detail);
        row.appendChild(out);
        if (row.hasAttribute("data-control"))
            continue;  // wrong on purpose: not an image's result
        if (verdict.verdict === "fail") failed++; else passed++;
    }
    var summary = document.createElement("p");
    summary.id = "summary";
    summary.setAttribute("data-passed", passed);
    summary.setAttribute("data-failed", failed);
    summary.textContent = passed + " passed, " + failed + " failed";
    document.body.appendChild(summary);
});

function judge(row) {
    var images = row.querySelectorAll("img");
    if (images.length !== 1)
        return {verdict: "fail", detail: "the copied text holds " + images.length + " img tags"};
    var img = images[0];
    if (img.getAttribute("src") !== row.getAttribute("data-file"))
        return {verdict: "fail", detail: "the tag names " + JSON.stringify(img.getAttribute("src"))};
    if (row.hasAttribute("data-svg-own"))
        return judgeSvg(row, img);  // svgcases.py's record of the file decides
    var tagWidth = img.getAttribute("width"), tagHeight = img.getAttribute("height");
    var natural = img.naturalWidth + "x" + img.naturalHeight;
    var seen = "tag " + tagWidth + "x" + tagHeight + ", Chromium " + natural;
    if (tagWidth === String(img.naturalWidth) && tagHeight === String(img.naturalHeight))
        return {verdict: "pass", detail: seen};
    var minusOneRule = row.getAttribute("data-minus-one-rule");
    if (tagWidth === "-1" && tagHeight === "-1" && minusOneRule !== null)
        return {verdict: "excepted", detail: seen + ": the rules give -1 (" + minusOneRule + ")"
                + (img.naturalWidth === 0 ? "; Chromium cannot decode it either" : "")};
    if (img.naturalWidth === 0)
        return {verdict: "excepted", detail: seen + ": Chromium cannot decode the file"};
    var frameOutside = row.getAttribute("data-gif-frame-outside");
    if (frameOutside !== null && img.naturalWidth >= Number(tagWidth) && img.naturalHeight >= Number(tagHeight))
        return {verdict: "excepted", detail: seen + ": the GIF's first frame lies outside its logical screen ("
                + frameOutside + "), which Chromium enlarges"};
    return {verdict: "fail", detail: seen};
}
