// Runs after every image has loaded or failed. In Chromium (no query): compares
// each tag's width and height with what Chromium draws and writes the verdict
// into the row. Given ?report=URL (Firefox, which cannot dump the DOM): posts
// every row's sizes there instead.
window.addEventListener("load", function () {
    var report = new URLSearchParams(location.search).get("report");
    if (report)
        postSizes(report);
    else
        judgeRows();
});

function judgeRows() {
    var passed = 0, failed = 0;
    var rows = document.querySelectorAll(".row");
    for (var i = 0; i < rows.length; i++) {
        var row = rows[i];
        var verdict = judge(row);
        var out = document.createElement("output");
        out.className = "verdict";
        out.setAttribute("data-verdict", verdict.verdict);
        out.setAttribute("data-detail", verdict.detail);
        var img = row.querySelector("img");
        if (img)
            out.setAttribute("data-natural", img.naturalWidth + "x" + img.naturalHeight);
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
}

// Firefox fires load at the header's size and may give 0 x 0 later, once it
// finds it cannot decode the image: the sizes are read after decode() settles,
// the size at load kept beside them.
function postSizes(report) {
    var rows = Array.prototype.slice.call(document.querySelectorAll(".row"));
    Promise.all(rows.map(function (row) {
        var img = row.querySelector("img");
        if (!img)
            return {file: row.getAttribute("data-file"), src: null};
        var atLoad = img.naturalWidth + "x" + img.naturalHeight;
        return img.decode().then(function () { return null; }, function (error) { return error.name; })
            .then(function (decodeError) {
                return {file: row.getAttribute("data-file"), src: img.getAttribute("src"),
                        tag: img.getAttribute("width") + "x" + img.getAttribute("height"), atLoad: atLoad,
                        natural: img.naturalWidth + "x" + img.naturalHeight, decodeError: decodeError};
            });
    })).catch(function (error) {
        return {error: String(error)};
    }).then(function (body) {
        fetch(report, {method: "POST", mode: "no-cors", headers: {"Content-Type": "text/plain"},
                       body: JSON.stringify(body)});
    });
}

function judge(row) {
    var images = row.querySelectorAll("img");
    if (images.length !== 1)
        return {verdict: "fail", detail: "the copied text holds " + images.length + " img tags"};
    var img = images[0];
    if (img.getAttribute("src") !== row.getAttribute("data-file"))
        return {verdict: "fail", detail: "the tag names " + JSON.stringify(img.getAttribute("src"))};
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
