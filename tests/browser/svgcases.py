"""SVG files for the browser check, one per rule of how Chromium sizes an SVG
in <img>. Each file comes with this module's own record of it: which sides
are the file's own ("w", "h"; a side not listed must be -1 in the tag, since
Chromium fills it from its 300 x 150 default), whether the file is broken
(Chromium fires error, the tag must be -1 x -1), and for a rule a header
reader cannot follow, the cause of the allowed difference."""

import gzip
import html
import re

NS = "http://www.w3.org/2000/svg"


def svg(attributes, prolog="", body="", root="svg", namespace=f'xmlns="{NS}"'):
    return f"{prolog}<{root} {namespace} {attributes}>{body}</{root}>".encode()


class Case:
    def __init__(self, name, data, own="wh", broken=False, allowed=None):
        self.name, self.data, self.own, self.broken, self.allowed = name, data, own, broken, allowed


SIZE = 'width="120" height="60"'
WIDE = 'width="200" viewBox="0 0 200 100"'
PNG_8x4 = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000008000000040806000000"
                        "c2a4c6a70000000d49444154789c63f8ff9f81a4060090e14fb1a9cd7e"
                        "300000000049454e44ae426082")


def cases():
    c = []
    add = lambda *args, **kw: c.append(Case(*args, **kw))  # noqa: E731
    plain = svg(SIZE)
    # Bytes and encodings
    add("plain.svg", plain)
    add("bom-utf8.svg", b"\xef\xbb\xbf" + plain)
    add("bom-utf16le.svg", b"\xff\xfe" + plain.decode().encode("utf-16-le"))
    add("bom-utf16be.svg", b"\xfe\xff" + plain.decode().encode("utf-16-be"))
    add("utf16le-no-bom.svg", plain.decode().encode("utf-16-le"), broken=True)
    add("latin1-declared-ascii.svg", svg(SIZE, '<?xml version="1.0" encoding="ISO-8859-1"?>'))
    add("latin1-byte-in-comment.svg", b"<!-- caf\xe9 -->" + plain, broken=True)
    add("utf8-in-comment.svg", "<!-- café 日本 -->".encode() + plain)
    add("bad-utf8-in-value.svg", svg(SIZE + ' id="@"').replace(b"@", b"\xff"), broken=True)
    add("overlong-utf8.svg", b"<!-- \xc0\xaf -->" + plain, broken=True)
    add("gzip.svgz", gzip.compress(plain, mtime=0), broken=True)
    add("plain.svgz", plain)
    add("capital-name.SVG", plain)
    add("empty.svg", b"", broken=True)
    add("png-named.svg", PNG_8x4, broken=True,
        allowed="a raster signature decides (Firefox draws it), Chromium goes by the name's type")
    add("control-char.svg", b"<!-- \x01 -->" + plain, broken=True)
    # Prolog
    add("declaration.svg", svg(SIZE, '<?xml version="1.0"?>\n'))
    add("declaration-full.svg", svg(SIZE, "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>"))
    add("blank-before-declaration.svg", svg(SIZE, ' <?xml version="1.0"?>'), broken=True)
    add("declaration-late.svg", svg(SIZE, '<!-- x --><?xml version="1.0"?>'), broken=True)
    add("comment.svg", svg(SIZE, "<!-- a comment -->\n"))
    add("comment-markup.svg", svg(SIZE, '<!-- <svg width="1" height="1"> ]> -->'))
    add("comment-double-dash.svg", svg(SIZE, "<!-- a -- b -->"), broken=True)
    add("comment-empty.svg", svg(SIZE, "<!---->"))
    add("pi.svg", svg(SIZE, '<?xml-stylesheet href="a.css"?>\n<?pindle?>'))
    add("doctype.svg", svg(SIZE, "<!DOCTYPE svg>"))
    add("doctype-public.svg", svg(SIZE, '<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" '
                                        '"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">\n'))
    add("doctype-subset.svg", svg(SIZE, '<!DOCTYPE svg [\n<!ELEMENT svg ANY>\n<!ATTLIST svg id CDATA "]><svg">'
                                        "\n<!-- ]> <svg> -->\n<?p ]>?>\n]>"))
    add("entity-namespace.svg", svg(SIZE, f'<!DOCTYPE svg [\n<!ENTITY ns_svg "{NS}">\n]>\n',
                                    namespace='xmlns="&ns_svg;"'))
    add("entity-width.svg", svg('width="&w;" height="&h;0"', '<!DOCTYPE svg [<!ENTITY w "120"><!ENTITY h \'6\'>]>'))
    # An entity's text goes in as declared: character references decoded, other entities' references not
    add("entity-in-entity.svg", svg('width="&a;" height="60"', '<!DOCTYPE svg [<!ENTITY b "2"><!ENTITY a "1&b;0">]>'),
        own="h")
    add("entity-in-entity-namespace.svg", svg(SIZE, '<!DOCTYPE svg [<!ENTITY a "http://www.w3.org/2000/">'
                                              '<!ENTITY b "&a;svg">]>', namespace='xmlns="&b;"'), broken=True)
    add("entity-char-reference.svg", svg('width="&a;" height="60"', '<!DOCTYPE svg [<!ENTITY a "1&#50;0">]>'))
    add("entity-lt.svg", svg(SIZE + ' id="&a;"', '<!DOCTYPE svg [<!ENTITY a "&#60;">]>'))
    add("entity-first-wins.svg", svg('width="&a;" height="60"', '<!DOCTYPE svg [<!ENTITY a "120"><!ENTITY a "8">]>'))
    add("entity-external.svg", svg('width="&a;" height="60"', '<!DOCTYPE svg [<!ENTITY a SYSTEM "a.txt">]>'), own="h")
    add("parameter-entity.svg", svg(SIZE, '<!DOCTYPE svg [<!ENTITY % p "x"> %p; ]>'), broken=True)
    add("entity-undefined.svg", svg('width="&w;" height="60"'), broken=True)
    add("declaration-upper.svg", svg(SIZE, '<?XML version="1.0"?>'), broken=True)
    add("declaration-version-2.svg", svg(SIZE, '<?xml version="2.0"?>'), broken=True)
    add("declaration-standalone-maybe.svg", svg(SIZE, '<?xml version="1.0" standalone="maybe"?>'), broken=True)
    add("declaration-no-version.svg", svg(SIZE, '<?xml encoding="UTF-8"?>'), broken=True)
    add("two-doctypes.svg", svg(SIZE, "<!DOCTYPE svg><!DOCTYPE svg>"), broken=True)
    add("text-before-root.svg", svg(SIZE, "hello "), broken=True)
    add("cdata-before-root.svg", svg(SIZE, "<![CDATA[x]]>"), broken=True)
    add("element-before-root.svg", svg(SIZE, "<g/>"), broken=True)
    add("long-comment.svg", svg(SIZE, "<!--" + "long comment " * 5400 + "-->"))
    # The root element
    add("no-namespace.svg", svg(SIZE, namespace=""), broken=True)
    add("foreign-namespace.svg", svg(SIZE, namespace='xmlns="http://www.w3.org/1999/xhtml"'), broken=True)
    add("capital-root.svg", svg(SIZE, root="SVG"), broken=True)
    add("prefixed-root.svg", svg(SIZE, root="svg:svg", namespace=f'xmlns:svg="{NS}"'))
    add("prefix-unbound.svg", svg(SIZE, root="s:svg", namespace=f'xmlns="{NS}"'), broken=True)
    add("html-root.svg", f'<html xmlns="http://www.w3.org/1999/xhtml"><svg xmlns="{NS}" {SIZE}/></html>'.encode(),
        broken=True)
    add("prefix-unbound-attribute.svg", svg(SIZE + ' xlink:href="#a"'), broken=True)
    add("prefix-bound-attribute.svg", svg(SIZE + ' xlink:href="#a" xml:space="preserve"',
                                          namespace=f'xmlns="{NS}" xmlns:xlink="http://www.w3.org/1999/xlink"'))
    add("same-expanded-name.svg", svg(SIZE + ' a:x="1" b:x="2"', namespace=f'xmlns="{NS}" xmlns:a="u" xmlns:b="u"'),
        broken=True)
    add("prefix-bound-to-empty.svg", svg(SIZE, namespace=f'xmlns="{NS}" xmlns:a=""'), broken=True)
    add("namespace-last.svg", f'<svg {SIZE} xmlns="{NS}"/>'.encode())
    # Attributes
    add("single-quotes.svg", svg("width='120' height='60'"))
    add("value-with-gt.svg", svg('width="120" height="60" id="a>b\'c"'))
    add("blanks-around-equals.svg", svg('width \n= "120"\theight=\r\n"60"'))
    add("newlines-in-value.svg", svg('width="\n120\t" height="\r\n60 "'))
    add("char-reference.svg", svg('width="&#49;20" height="&#x36;0"'))
    add("predefined-entity.svg", svg('width="120" height="60" id="&lt;&amp;&quot;"'))
    add("duplicate-attribute.svg", svg('width="120" height="60" width="80"'), broken=True)
    add("unquoted-value.svg", svg("width=120 height=60"), broken=True)
    add("capital-width.svg", svg('WIDTH="120" height="60"'), own="h")
    add("lowercase-viewbox.svg", svg('width="200" viewbox="0 0 200 100"'), own="w")
    add("prefixed-width.svg", svg('svg:width="120" height="60"', namespace=f'xmlns="{NS}" xmlns:svg="{NS}"'),
        own="h")
    add("data-width.svg", svg('data-width="120" stroke-width="3" height="60"'), own="h")
    add("style-width.svg", svg('style="width:120px;height:60px"'), own="")
    add("style-overrides-not.svg", svg(SIZE + ' style="width:10px;height:10px"'))
    # Lengths
    for unit, value in [("px", "120px"), ("in", "1.25in"), ("cm", "3cm"), ("mm", "30mm"), ("q", "120Q"),
                        ("pt", "90pt"), ("pc", "7.5pc"), ("upper", "120PX"), ("em", "7.5em"), ("rem", "7.5rem"),
                        ("exponent", "1.2e2"), ("exponent-em", "1e1em"), ("fraction", ".5e3"),
                        ("plus", "+120"), ("negative", "-50"), ("zero", "0"),
                        ("vw", "50vw"), ("vh", "50vh"), ("vmin", "5vmin"), ("vmax", "5vmax"), ("dvw", "5dvw"),
                        ("svh", "5svh"), ("vi", "5vi"), ("cqw", "5cqw")]:
        add(f"unit-{unit}.svg", svg(f'width="{value}" height="60"'))
    add("em-font-size.svg", svg('width="6em" height="3rem" font-size="20"'))
    add("em-font-size-style.svg", svg('width="6em" height="60" font-size="10" style="font-size: 20px"'))
    add("em-font-size-large.svg", svg('width="6em" height="60" font-size="large"'))
    add("em-font-size-percent.svg", svg('width="6em" height="60" font-size="150%"'))
    add("em-font-size-pt.svg", svg('width="6em" height="60" font-size="15pt"'))
    add("em-font-size-larger.svg", svg('width="6em" height="60" font-size="larger"'))
    add("em-font-size-smaller.svg", svg('width="6em" height="60" font-size="smaller"'))
    add("em-font-size-em.svg", svg('width="6em" height="60" font-size="2em"'))
    add("em-font-size-negative.svg", svg('width="6em" height="60" font-size="-20"'))
    add("em-font-size-style-unitless.svg", svg('width="6em" height="60" style="font-size:20"'))
    # The root's font size through !important and the font shorthand
    for label, style in [("important", "font-size: 20px !important"), ("important-tight", "font-size:20px!important"),
                         ("important-spaced", "font-size: 20px ! important"),
                         ("important-first", "font-size: 20px !important; font-size: 10px"),
                         ("important-last", "font-size: 20px !important; font-size: 10px !important"),
                         ("important-twice", "font-size: 20px !important !important"),
                         ("important-other", "font-size: 20px !importantx"),
                         ("important-comment", "font-size: 20px /* x */ !important"),
                         ("inherit", "font-size: inherit"),
                         ("font", "font: 20px serif"), ("font-line-height", "font: italic bold 20px/30px serif"),
                         ("font-all", "font: italic small-caps bold condensed 20px/1.5 'DejaVu Sans', serif"),
                         ("font-normals", "font: normal normal normal normal 20px serif"),
                         ("font-five-normals", "font: normal normal normal normal normal 20px serif"),
                         ("font-oblique", "font: oblique -10deg 20px serif"),
                         ("font-oblique-past", "font: oblique 100deg 20px serif"),
                         ("font-weight", "font: 1.5 20px serif"), ("font-weight-0", "font: 0 20px serif"),
                         ("font-style-twice", "font: italic italic 20px serif"),
                         ("font-slash-spaced", "font: bold 20px / 1.2 serif"),
                         ("font-no-family", "font: 20px"), ("font-no-size", "font: bold serif"),
                         ("font-unitless", "font: 20 serif"), ("font-unitless-past-weights", "font: 1500 serif"),
                         ("font-zero", "font: 0 serif"),
                         ("font-larger", "font: larger serif"), ("font-smaller", "font: smaller serif"),
                         ("font-percent", "font: 150% serif"), ("font-em", "font: 2em serif"),
                         ("font-keyword", "font: xx-small serif"), ("font-calc", "font: calc(10px + 10px) serif"),
                         ("font-escapes", r"font: 20px -a, --b, _c, \61, a\ b"), ("font-open-string", "font: 20px 'a"),
                         ("font-trailing-comma", "font: 20px serif,"), ("font-family-digit", "font: 20px 1abc"),
                         ("font-family-default", "font: 20px serif, default"),
                         ("font-important", "font: 20px serif !important; font-size: 10px"),
                         ("font-then-size", "font: bold 20px serif; font-size: 10px"),
                         ("font-inherit", "font: inherit")]:
        add(f"em-{label}.svg", svg(f'width="6em" height="60" font-size="10" style="{style}"'))
    add("em-font-attribute-important.svg", svg('width="6em" height="60" font-size="20px !important"'))
    for system in ("caption", "icon", "menu", "message-box", "small-caption", "status-bar"):
        add(f"em-font-{system}.svg", svg(f'width="6em" height="60" style="font: {system}"'),
            allowed="a system font's size is the platform's (Chromium here: 16px), not the file's")
    add("unit-ex.svg", svg('width="10ex" height="60"'), allowed="ex depends on the font")
    add("unit-ch.svg", svg('width="10ch" height="60"'), allowed="ch depends on the font")
    for label, value in [("percent", "50%"), ("auto", "auto"), ("space-unit", "100 px"), ("trailing-dot", "100."),
                         ("letters", "100abc"), ("comma", "100,5"), ("empty", ""), ("infinity", "Infinity"),
                         ("hex", "0x10"), ("nbsp", "\u00a0100"), ("bad-exponent", "1e"), ("two-signs", "+-5")]:
        add(f"invalid-{label}.svg", svg(f'width="{value}" height="60"'), own="h")
    for label, value in [("10.5", "10.5"), ("21.5", "21.5"), ("2.5", "2.5"), ("0.5", "0.5"), ("10.4", "10.4"),
                         ("0.4", "0.4"), ("10.6", "10.6"), ("7.875pt", "7.875pt"), ("10.49999999", "10.49999999"),
                         ("16777217", "16777217"), ("33554427", "33554427"), ("33554428", "33554428"),
                         ("1e9", "1e9"), ("1e400", "1e400"), ("third-cm", "0.333cm")]:
        add(f"round-{label}.svg", svg(f'width="{value}" height="{value}"'))
    for label, value in [("sum", "calc(100px + 2em)"), ("product", "calc(2 * 60px)"), ("quotient", "calc(240px / 2)"),
                         ("nested", "calc((50px + 10px) * 2)"), ("inner-calc", "calc(calc(60px) * 2)"),
                         ("difference", "calc(200px - 80px)"), ("negative", "calc(10px - 80px)"),
                         ("upper", "CALC(120px)"), ("number", "calc(120)"), ("em", "calc(7.5em)")]:
        add(f"calc-{label}.svg", svg(f'width="{value}" height="60"'))
    add("calc-no-spaces.svg", svg('width="calc(100px+20px)" height="60"'), own="h")
    add("calc-percent.svg", svg('width="calc(50% + 10px)" height="60"'), own="h",
        allowed="calc() with a percentage: Chromium's result is its own")
    # One side absent: the viewBox ratio
    add("viewbox-width.svg", svg(WIDE))
    add("viewbox-height.svg", svg('height="50" viewBox="0 0 200 100"'))
    add("viewbox-third.svg", svg('width="101" viewBox="0 0 3 1"'))
    add("viewbox-zero-width.svg", svg('width="0" viewBox="0 0 200 100"'))
    add("viewbox-negative-width.svg", svg('width="-10" viewBox="0 0 200 100"'))
    add("viewbox-em.svg", svg('width="10em" viewBox="0 0 2 1"'))
    add("viewbox-negative-height.svg", svg('height="-5" viewBox="0 0 2 1"'))
    add("viewbox-ignored.svg", svg('width="120" height="60" viewBox="0 0 1 1"'))
    add("width-only.svg", svg('width="120"'), own="w")
    add("height-only.svg", svg('height="60"'), own="h")
    for label, box in [("negative-min", "-10 -5 200 100"), ("exponent", "0 0 2e2 1e2"), ("newline", "0\n0\n200\n100"),
                       ("commas", "0,0,200,100"), ("space-comma", "0 , 0 , 200 , 100"), ("padded", " 0 0 200 100 "),
                       ("sign", "0-0 200 100"), ("point", "0 0 2.5.5"), ("plus", "0 0 200+100"),
                       ("exponent-point", "0 0 2e2.1e2"), ("points", "0 0 .2.1"), ("sign-comma", "0-0,200 100")]:
        add(f"viewbox-{label}.svg", svg(f'width="200" viewBox="{box}"'))
    for label, box in [("three", "0 0 200"), ("double-comma", "0,,0 200 100"), ("trailing-comma", "0 0 200 100,"),
                       ("units", "0 0 200px 100px"), ("zero", "0 0 0 100"), ("negative", "0 0 200 -100"),
                       ("five", "0 0 200 100 5"), ("sign-negative", "0 0 200-100"), ("two-points", "0 0 2..5"),
                       ("exponent-point", "0 0 2e.5"), ("sign-five", "0 0 200 100-5")]:
        add(f"viewbox-bad-{label}.svg", svg(f'width="200" viewBox="{box}"'), own="w")
    for label, value, own in [("none", "none", ""), ("none-meet", " none meet ", ""), ("none-slice", "none slice", ""),
                              ("defer-none", "defer none", "wh"), ("upper", "NONE", "wh"),
                              ("none-bogus", "none bogus", "wh"), ("mid", "xMidYMid", "wh")]:
        add(f"aspect-{label}.svg", svg(f'{WIDE} preserveAspectRatio="{value}"'), own=own)
    add("aspect-none-both.svg", svg(SIZE + ' preserveAspectRatio="none"'))
    add("aspect-none-no-viewbox.svg", svg('width="120" preserveAspectRatio="none"'), own="")
    add("viewbox-alone.svg", svg('viewBox="0 0 200 100"'), own="")
    add("no-size.svg", svg(""), own="")
    return c


# Written before the first SVG row: marks every img that fires error, and
# judges a row by the record above.
PRELUDE = r"""<script>
document.addEventListener("error", function (e) {
    if (e.target.tagName === "IMG") e.target.setAttribute("data-fired-error", "");
}, true);
function judgeSvg(row, img) {
    var tag = [img.getAttribute("width"), img.getAttribute("height")];
    var natural = [img.naturalWidth, img.naturalHeight];
    var own = row.getAttribute("data-svg-own"), broken = row.hasAttribute("data-svg-broken");
    var error = img.hasAttribute("data-fired-error");
    var seen = "tag " + tag.join("x") + ", Chromium " + (error ? "error" : natural.join("x"));
    var problems = [];
    if (error !== broken)
        problems.push(broken ? "the test made it broken, Chromium loads it" : "Chromium fires error");
    ["w", "h"].forEach(function (side, i) {
        var wanted = !error && own.indexOf(side) >= 0 ? String(natural[i]) : "-1";
        if (tag[i] !== wanted)
            problems.push((i ? "height " : "width ") + tag[i] + ", wanted " + wanted);
    });
    if (problems.length === 0)
        return {verdict: "pass", detail: seen};
    var allowed = row.getAttribute("data-svg-allowed");
    if (allowed !== null)
        return {verdict: "allowed", detail: seen + ": allowed difference, " + allowed};
    return {verdict: "fail", detail: seen + ": " + problems.join("; ")};
}
</script>"""


def write(folder):
    """Writes the files into folder; returns [(file, row attributes)]."""
    rows = []
    for case in cases():
        with open(f"{folder}/{case.name}", "wb") as out:
            out.write(case.data)
        attributes = f' data-svg-own="{case.own}"'
        if case.broken:
            attributes += " data-svg-broken"
        if case.allowed:
            attributes += f' data-svg-allowed="{html.escape(case.allowed)}"'
        rows.append((case.name, attributes))
    return rows


def control_rows(copied):
    """Tags made wrong on purpose, each of which judgeSvg must fail."""
    def sized(file, width, height):
        return re.sub(r'height="-?\d+"', f'height="{height}"',
                      re.sub(r'width="-?\d+"', f'width="{width}"', copied[file], 1), 1)
    return [
        ("an SVG's width one too large", "plain.svg", sized("plain.svg", 121, 60)),
        ("Chromium's 300 x 150 for an SVG with no size of its own", "no-size.svg", sized("no-size.svg", 300, 150)),
        ("a size for an SVG Chromium refuses", "entity-undefined.svg", sized("entity-undefined.svg", 120, 60)),
        ("-1 for a side the SVG has", "width-only.svg", sized("width-only.svg", -1, -1)),
        ("a derived side one too small", "viewbox-width.svg", sized("viewbox-width.svg", 200, 99)),
    ]
