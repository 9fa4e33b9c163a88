// Loaded in the page's head: notes which images fire load and which fire
// error, then, once every image has done one or the other: in Chromium (no
// query) compares each row's tag with what Chromium reports and writes the
// verdict into the row; given ?report=URL (Firefox, which cannot dump the
// DOM) posts every row's sizes there instead.
//
// A row may carry:
//   data-chromium  what the file was made to be: "WxH" drawn, or "error";
//   data-allowed   a tag "WxH" that may differ from Chromium's, with
//   data-cause     why; the tag must then be exactly that, and differ;
//   data-changed-to   the figures tests/corpus-changes.tsv gives the row,
//                  which must be the tag wanted;
//   data-record-only  the row holds a bare <img>: only the record is judged.
var events = new Map();
document.addEventListener("load", function (e) { if (e.target.tagName === "IMG") events.set(e.target, "load"); }, true);
document.addEventListener("error", function (e) { if (e.target.tagName === "IMG") events.set(e.target, "error"); }, true);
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
        out.setAttribute("data-chromium-gives", verdict.chromium || "");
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
        // A decode that never settles (seen for some broken files) is reported
        // as such after a while, so the page always posts.
        var settled = img.decode().then(function () { return null; }, function (error) { return error.name; });
        var late = new Promise(function (resolve) { setTimeout(resolve, 10000, "no answer in 10 s"); });
        return Promise.race([settled, late])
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
    if (row.hasAttribute("data-svg-own"))
        return judgeSvg(row, img);  // svgcases.py's record of the file decides
    var event = events.get(img);
    if (event === undefined)
        return {verdict: "fail", detail: "Chromium fired neither load nor error"};
    var chromium = event === "error" ? "error" : img.naturalWidth + "x" + img.naturalHeight;
    var wanted = event === "error" ? "-1x-1" : chromium;
    var record = row.getAttribute("data-chromium");
    if (record !== null && record !== chromium)
        return {verdict: "fail", chromium: chromium,
                detail: "Chromium gives " + chromium + ", the file was made to give " + record};
    if (row.hasAttribute("data-record-only"))
        return {verdict: "pass", chromium: chromium, detail: "Chromium gives " + chromium + " as recorded"};
    var tag = img.getAttribute("width") + "x" + img.getAttribute("height");
    var seen = "tag " + tag + ", Chromium " + chromium;
    var allowed = row.getAttribute("data-allowed");
    var changedTo = row.getAttribute("data-changed-to");
    if (changedTo !== null && changedTo !== (allowed === null ? wanted : allowed))
        return {verdict: "fail", chromium: chromium,
                detail: seen + ": tests/corpus-changes.tsv gives " + changedTo};
    if (allowed === null)
        return {verdict: tag === wanted ? "pass" : "fail", chromium: chromium, detail: seen};
    var cause = row.getAttribute("data-cause");
    if (tag === wanted)
        return {verdict: "fail", chromium: chromium,
                detail: seen + ": the allowed difference (" + cause + ") is not needed"};
    if (tag !== allowed)
        return {verdict: "fail", chromium: chromium, detail: seen + ", not the allowed " + allowed + " (" + cause + ")"};
    return {verdict: "allowed", chromium: chromium, detail: seen + ": " + cause};
}
