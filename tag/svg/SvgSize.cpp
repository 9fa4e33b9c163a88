#include "SvgSize.h"

#include "CssValues.h"
#include "SvgSizing.h"
#include "XmlText.h"

#include <cstring>

namespace {

const size_t maxName = 4096;
const char svgNamespace[] = "http://www.w3.org/2000/svg";

// An attribute of the root start tag: where its name and value start in the
// tag's text.
struct Attribute {
    size_t name;
    size_t value;
    size_t length;  // of the name
    // Its namespace ("": the attribute is named as written; no prefix is
    // bound to "") and where the local part of its name starts, for telling
    // two apart.
    const char* space;
    size_t local;
    size_t key;  // the local part's length and first character, told first
};

// The root start tag: its name, then each attribute's name and value, each
// ending in a NUL (XML text holds none).
struct RootTag {
    // The few members first, each a short offset from the reader; then the
    // attributes, reached by index; the bytes, reached through text, last.
    TextBuffer text{bytes, sizeof bytes};
    size_t count = 0;
    Attribute attributes[maxSvgAttributes];
    char bytes[maxSvgRootTag + 1];

    char* Name(const Attribute& attribute) const { return text.data + attribute.name; }
    char* Value(const Attribute& attribute) const { return text.data + attribute.value; }
};

// The namespace bound to prefix (length bytes; none for the default
// namespace), or null.
SVG_REGS const char* Binding(const RootTag& tag, const char* prefix, size_t length)
{
    for (size_t i = 0; i < tag.count; ++i) {
        const Attribute& binding = tag.attributes[i];
        const char* name = tag.Name(binding);
        if (binding.length == (length ? 6 + length : 5) && std::memcmp(name, "xmlns", 5) == 0 &&
            (!length || (name[5] == ':' && std::memcmp(name + 6, prefix, length) == 0)))
            return tag.Value(binding);
    }
    return nullptr;
}

// The first c in text, or null, as strchr gives it, from the C library's
// calls the rest of the program imports too: one import fewer.
SVG_REGS char* Find(const char* text, int c)
{
    return static_cast<char*>(const_cast<void*>(std::memchr(text, c, std::strlen(text))));
}

// At most one colon, and not at either end.
SVG_REGS bool IsQualifiedName(const char* name, const char* colon)
{
    return !colon || (colon > name && colon[1] && !Find(colon + 1, ':'));
}

// name's part before colon is prefix.
SVG_REGS bool HasPrefix(const char* name, const char* colon, const char* prefix)
{
    size_t length = std::strlen(prefix);
    return colon && size_t(colon - name) == length && std::strncmp(name, prefix, length) == 0;
}

// The unprefixed attributes that decide the size, each to its slot. An
// attribute's length and first character tell which one it could be.
SVG_REGS SizeAttributes SizeAttributesOf(const RootTag& tag)
{
    static char* SizeAttributes::*const slots[] = {&SizeAttributes::width, &SizeAttributes::height,
        &SizeAttributes::viewBox, &SizeAttributes::preserveAspectRatio, &SizeAttributes::fontSize,
        &SizeAttributes::style};
    static const char known[] = "width\0height\0viewBox\0preserveAspectRatio\0font-size\0style";
    static const unsigned char at[] = {0, 6, 13, 21, 41, 51};
    static const signed char slotOf[8] = {5, -1, -1, 3, 0, 2, 1, 4};  // by length + first character, mod 8
    SizeAttributes found;
    for (size_t i = 0; i < tag.count; ++i) {
        const Attribute& attribute = tag.attributes[i];
        const char* name = tag.Name(attribute);
        int k = slotOf[(attribute.length + (unsigned char)*name) & 7];
        if (k >= 0 && std::strcmp(name, known + at[k]) == 0)
            found.*slots[k] = tag.Value(attribute);
    }
    return found;
}

// version "1." and digits, an encoding name (a letter, then letters, digits,
// '.', '_' or '-'), standalone yes or no.
SVG_REGS bool IsDeclarationValue(int which, const char* value)
{
    if (which == 2)
        return std::strcmp(value, "yes") == 0 || std::strcmp(value, "no") == 0;
    if (which == 0 ? value[0] != '1' || value[1] != '.' || !value[2] : !IsLetter(*value))
        return false;
    // An encoding name's characters are the ASCII name characters but ':'.
    for (const char* at = value + (which == 0 ? 2 : 1); *at; ++at)
        if (which == 0 ? !IsDigit(*at)
                       : !((unsigned char)*at < 0x80 && (asciiRuns.runs[(unsigned char)*at] & nameRun)) || *at == ':')
            return false;
    return true;
}

// The markup steps that run many times a file are inline where the reader is
// built for speed, and called where it is built for size.
#ifdef __OPTIMIZE_SIZE__
#define SVG_MARKUP_STEP SVG_REGS
#else
#define SVG_MARKUP_STEP __attribute__((always_inline)) inline
#endif

// Reads the prolog and the root start tag; any markup error stops it.
class SvgReader {
public:
    explicit SvgReader(HeaderBlock& block) : text(block, held) {}

    ImageSize Read()
    {
        ImageSize none = {-1, -1};
        if (!SkipProlog() || !ReadRootTag())
            return none;
        const char* name = tag.text.data;
        const char* colon = Find(name, ':');
        if (!IsQualifiedName(name, colon) || !NamespacesHold())
            return none;
        const char* ns = Binding(tag, name, colon ? colon - name : 0);
        if (std::strcmp(colon ? colon + 1 : name, "svg") != 0 || !ns || std::strcmp(ns, svgNamespace) != 0)
            return none;
        return SizeFromAttributes(SizeAttributesOf(tag));
    }

private:
    // A name, its ASCII runs taken whole. A character past ASCII is taken to
    // be told, so one that ends the name is taken with it, and the name
    // fails: only a keyword that anything may follow goes on after it (stray
    // says it was such a name).
    SVG_MARKUP_STEP bool ReadName(TextBuffer* name)
    {
        size_t count = 0;
        stray = false;
        int first = text.Peek();
        if (first < 0x80 && !IsAsciiNameStart(first))
            return false;
        for (;;) {
            count += text.TakeRun(nameRun, name);
            if (count > maxName)
                return false;
            if (text.Peek() < 0x80)
                return true;
            long c = text.TakeChar();
            if (!IsNameChar(c, !count)) {
                stray = c >= 0 && count;
                return false;
            }
            ++count;
            if (name)
                name->AddUtf8(c);
        }
    }

    // '=' with any blanks around it.
    SVG_REGS bool EatEquals()
    {
        text.SkipBlanks();
        bool equals = text.Eat('=');
        text.SkipBlanks();
        return equals;
    }

    // A name that is only looked at, read into word.
    SVG_MARKUP_STEP bool ReadWord()
    {
        word.CutTo(0);
        return ReadName(&word);
    }

    // Takes the characters up to stop, which is taken too, adding the others
    // to out when given: run holds the ASCII ones but stop.
    SVG_REGS bool TakeThrough(int stop, AsciiRun run, TextBuffer* out)
    {
        for (;;) {
            text.TakeRun(run, out);
            if (text.Eat(stop))
                return true;
            long c = text.TakeChar();
            if (c < 0)
                return false;
            if (out)
                out->AddUtf8(c);
        }
    }

    // Up to "?>" after a PI's target.
    SVG_REGS bool SkipPiBody()
    {
        if (text.Eat('?'))
            return text.Eat('>');
        if (!text.SkipBlanks())
            return false;
        for (;;) {
            if (!TakeThrough('?', piRun, nullptr))
                return false;
            if (text.Eat('>'))
                return true;
        }
    }

    // After "<!-": the second dash, then up to "-->" with no "--" inside.
    SVG_REGS bool SkipComment()
    {
        if (!text.Eat('-'))
            return false;
        for (;;) {
            if (!TakeThrough('-', commentRun, nullptr))
                return false;
            if (text.Eat('-'))
                return text.Eat('>');
        }
    }

    // The quote that opens a literal, taken, or 0.
    SVG_REGS int OpenQuote()
    {
        int quote = text.Peek();
        return (quote == '"' || quote == '\'') && text.Eat(quote) ? quote : 0;
    }

    // A literal after its quote, its characters added to value when given:
    // run is the double-quoted one's class, the single-quoted one's the next
    // bit.
    SVG_REGS bool TakeQuoted(int quote, AsciiRun run, TextBuffer* value)
    {
        return TakeThrough(quote, AsciiRun(quote == '"' ? run : run << 1), value);
    }

    SVG_REGS bool ReadQuoted(TextBuffer* value)
    {
        int quote = OpenQuote();
        return quote && TakeQuoted(quote, doubleQuotedRun, value);
    }

    SVG_REGS bool ReadExternalId()
    {
        // A public one's system literal follows its public literal.
        bool system = text.Peek() == 'S';
        if (!text.EatWord(system ? "SYSTEM" : "PUBLIC") || !text.SkipBlanks() || !ReadQuoted(nullptr))
            return false;
        return system || (text.SkipBlanks() && ReadQuoted(nullptr));
    }

    // After "<!ENTITY": keeps a general entity's literal value, first
    // declaration winning, while it fits in the entity text. It is read in
    // after the ones kept and dropped again when it is not kept.
    SVG_REGS bool ReadEntity()
    {
        if (!text.SkipBlanks())
            return false;
        bool parameter = text.Eat('%');
        if (parameter && !text.SkipBlanks())
            return false;
        size_t start = entities.size;
        if (!ReadName(&entities) || !text.SkipBlanks())
            return false;
        entities.Add('\0');
        size_t valueStart = entities.size;
        if (int quote = OpenQuote()) {
            // Its text as written; a parameter entity reference in it that
            // fits is an error. Character references decode in place, from
            // the first '&': none is shorter than the UTF-8 it stands for. A
            // value that did not fit is dropped below, so it is not decoded.
            char* value = entities.data + valueStart;
            if (!TakeQuoted(quote, doubleQuotedRun, &entities) || Find(value, '%'))
                return false;
            if (char* out = entities.full ? nullptr : Find(value, '&')) {
                for (const char* at = out; *at; ++at) {
                    const char* end = at[0] == '&' && at[1] == '#' ? Find(at, ';') : nullptr;
                    if (!end) {
                        *out++ = *at;
                        continue;
                    }
                    long code = CharCode(at + 1, end);
                    if (!IsXmlChar(code))
                        return false;
                    out = PutUtf8(out, code);
                    at = end;
                }
                entities.CutTo(out - entities.data);
            }
        } else {
            // Its text is in another file, which is not read: a reference to
            // it stays "&", which no length or namespace takes.
            if (!ReadExternalId())
                return false;
            if (text.SkipBlanks() && text.Peek() == 'N' &&
                !(text.EatWord("NDATA") && text.SkipBlanks() && ReadName(nullptr)))
                return false;
            entities.Add('&');
        }
        text.SkipBlanks();
        if (!text.Eat('>'))
            return false;
        entities.Add('\0');
        if (parameter || entities.full || FindEntity(entities.data + start, valueStart - 1 - start) ||
            entityCount == maxEntities) {
            entities.CutTo(start);
        } else {
            entityIndex[entityCount++] = {(unsigned short)start, (unsigned short)valueStart};
        }
        return true;
    }

    // The internal subset after '[': declarations, comments and PIs, up to
    // ']'.
    SVG_REGS bool SkipInternalSubset()
    {
        for (;;) {
            text.SkipBlanks();
            if (text.Eat(']'))
                return true;
            // Chromium fails on parameter entity references here.
            if (!text.Eat('<'))
                return false;
            if (text.Eat('?')) {
                if (!ReadName(nullptr) || !SkipPiBody())
                    return false;
                continue;
            }
            if (!text.Eat('!'))
                return false;
            if (text.Eat('-')) {
                if (!SkipComment())
                    return false;
                continue;
            }
            if (!ReadWord() && !stray)
                return false;
            if (word.Is("ENTITY")) {
                if (stray || !ReadEntity())
                    return false;
                continue;
            }
            if (!word.Is("ELEMENT") && !word.Is("ATTLIST") && !word.Is("NOTATION"))
                return false;
            // Up to '>' outside quotes.
            for (;;) {
                int c = text.Peek();
                if (c == '"' || c == '\'') {
                    if (!ReadQuoted(nullptr))
                        return false;
                } else if (c == '<') {
                    return false;
                } else if (long taken = text.TakeChar(); taken < 0) {
                    return false;
                } else if (taken == '>') {
                    break;
                }
            }
        }
    }

    SVG_REGS bool SkipDoctype()
    {
        if (!text.EatWord("DOCTYPE") || !text.SkipBlanks() || !ReadName(nullptr))
            return false;
        if (text.SkipBlanks() && (text.Peek() == 'S' || text.Peek() == 'P') && !ReadExternalId())
            return false;
        text.SkipBlanks();
        if (text.Eat('[')) {
            if (!SkipInternalSubset())
                return false;
            text.SkipBlanks();
        }
        return text.Eat('>');
    }

    // The XML declaration after "<?xml": version, then encoding and
    // standalone if given, in that order. The encoding is not followed.
    SVG_REGS bool SkipDeclaration()
    {
        static const char names[][11] = {"version", "encoding", "standalone"};
        int next = 0;
        for (;;) {
            bool blank = text.SkipBlanks();
            if (text.Eat('?'))
                return next > 0 && text.Eat('>');
            if (!blank || !ReadWord())
                return false;
            while (next < 3 && !word.Is(names[next])) {
                if (next == 0)
                    return false;
                ++next;
            }
            if (next++ == 3)
                return false;
            if (!EatEquals())
                return false;
            word.CutTo(0);
            if (!ReadQuoted(&word) || word.full || !IsDeclarationValue(next - 1, word.data))
                return false;
        }
    }

    // Up to the '<' of the root start tag, which is left for ReadRootTag.
    SVG_REGS bool SkipProlog()
    {
        bool first = true;
        bool doctype = false;
        for (;;) {
            if (text.SkipBlanks())
                first = false;
            if (!text.Eat('<'))
                return false;
            if (text.Eat('?')) {
                if (!ReadWord())
                    return false;
                // A target of xml in any case is reserved: the declaration's,
                // in lower case (tested by letter: one word list fewer).
                bool reserved = SameLetters(word.data, word.size, "xml");
                bool lower = word.data[0] == 'x' && word.data[1] == 'm' && word.data[2] == 'l';
                if (reserved ? !lower || !first || !SkipDeclaration() : !SkipPiBody())
                    return false;
            } else if (text.Eat('!')) {
                bool comment = text.Eat('-');
                if (comment ? !SkipComment() : doctype || !SkipDoctype())
                    return false;
                doctype = doctype || !comment;
                first = false;
                continue;
            } else {
                return true;
            }
            first = false;
        }
    }

    // A reference after '&' in an attribute value, appended to value.
    SVG_REGS bool ReadReference(TextBuffer& value)
    {
        if (text.Eat('#')) {
            // Its digits, "x" first for hex, as a name's characters; more
            // than 15 of them fail.
            word.CutTo(0);
            word.Add('#');
            text.TakeRun(nameRun, &word);
            long code = CharCode(word.data, word.data + word.size);
            if (word.size > 16 || !text.Eat(';') || !IsXmlChar(code))
                return false;
            value.AddUtf8(code);
            return true;
        }
        if (!ReadWord() || !text.Eat(';'))
            return false;
        return !word.full && ExpandEntity(word.data, word.size, value);
    }

    // The text of the entity name (length bytes), or null.
    SVG_REGS const char* FindEntity(const char* name, size_t length) const
    {
        for (size_t i = 0; i < entityCount; ++i) {
            const EntityAt& entity = entityIndex[i];
            const char* kept = entities.data + entity.name;
            if (size_t(entity.value - entity.name - 1) == length && std::memcmp(kept, name, length) == 0)
                return entities.data + entity.value;
        }
        return nullptr;
    }

    // Chromium inserts an entity's text as declared (character references
    // already decoded), references to other entities left as they stand.
    SVG_REGS bool ExpandEntity(const char* name, size_t length, TextBuffer& value)
    {
        static const char predefined[][5] = {"lt", "gt", "amp", "apos", "quot"};
        for (int i = 0; i < 5 && length < 5; ++i) {
            if (std::strcmp(name, predefined[i]) == 0) {
                value.Add("<>&'\""[i]);
                return true;
            }
        }
        // Added whole, then its blanks made spaces where they landed: the
        // only characters below a space XML text holds.
        const char* replacement = FindEntity(name, length);
        if (!replacement)
            return false;
        size_t from = value.size;
        value.Add(replacement);
        for (char* c = value.data + from; *c; ++c)
            if ((unsigned char)*c < ' ')
                *c = ' ';
        return true;
    }

    SVG_REGS bool ReadAttributeValue(TextBuffer& value)
    {
        int quote = OpenQuote();
        if (!quote)
            return false;
        AsciiRun run = quote == '"' ? doubleValueRun : singleValueRun;
        for (;;) {
            text.TakeRun(run, &value);
            if (value.full)
                return false;
            if (text.Eat(quote))
                return true;
            long c = text.TakeChar();
            if (c < 0 || c == '<')
                return false;
            if (c == '&') {
                if (!ReadReference(value))
                    return false;
            } else {
                value.AddUtf8(c < ' ' ? ' ' : c);  // a blank, the run's others taken
            }
        }
    }

    // The root start tag after its '<': its name and every attribute; a
    // repeated name is an error.
    SVG_REGS bool ReadRootTag()
    {
        size_t start = text.Taken();
        if (!ReadName(&tag.text))
            return false;
        tag.text.Add('\0');
        for (;;) {
            if (text.Taken() - start > maxSvgRootTag)
                return false;
            bool blank = text.SkipBlanks();
            if (text.Eat('>') || (text.Eat('/') && text.Eat('>')))
                break;
            // One more than the most it holds fails, whatever it is.
            if (tag.count == maxSvgAttributes || !blank)
                return false;
            Attribute& attribute = tag.attributes[tag.count++];
            attribute.name = tag.text.size;
            if (!ReadName(&tag.text))
                return false;
            attribute.length = tag.text.size - attribute.name;
            tag.text.Add('\0');
            if (!EatEquals())
                return false;
            attribute.value = tag.text.size;
            if (!ReadAttributeValue(tag.text))
                return false;
            tag.text.Add('\0');
        }
        return text.Taken() - start <= maxSvgRootTag && !tag.text.full;
    }

    // Every prefix bound on the root (xml aside), none bound to "", and no
    // two attributes of one name; prefixed ones are named by their namespace
    // and local part.
    SVG_REGS bool NamespacesHold()
    {
        static const char xmlNamespace[] = "http://www.w3.org/XML/1998/namespace";
        Attribute* attributes = tag.attributes;
        for (size_t i = 0; i < tag.count; ++i) {
            const char* name = tag.Name(attributes[i]);
            const char* colon = static_cast<const char*>(std::memchr(name, ':', attributes[i].length));
            bool plain = !colon || HasPrefix(name, colon, "xmlns");
            if (!IsQualifiedName(name, colon) || (colon && plain && !*tag.Value(attributes[i])))
                return false;
            const char* ns = plain                            ? ""
                             : HasPrefix(name, colon, "xml") ? xmlNamespace
                                                              : Binding(tag, name, colon - name);
            if (!ns)
                return false;
            size_t local = plain ? 0 : colon + 1 - name;
            attributes[i].space = ns;
            attributes[i].local = local;
            attributes[i].key = (attributes[i].length - local) << 8 | (unsigned char)name[local];
        }
        for (size_t i = 0; i < tag.count; ++i)
            for (size_t j = 0; j < i; ++j) {
                const Attribute& a = attributes[i];
                const Attribute& b = attributes[j];
                if (a.key == b.key && std::strcmp(tag.Name(a) + a.local, tag.Name(b) + b.local) == 0 &&
                    std::strcmp(a.space, b.space) == 0)
                    return false;
            }
        return true;
    }

    // Each entity kept: where its name and its text start in entities.
    struct EntityAt {
        unsigned short name, value;
    };
    static const size_t maxEntities = maxSvgEntityText / 3;

    // The few members first, the arrays after them: each is reached in a
    // short offset from the reader.
    XmlCursor text;
    bool stray = false;  // the last name read ended in a character past ASCII that it took
    TextBuffer word{wordBytes, sizeof wordBytes};  // a name or value looked at once, until the next one
    TextBuffer entities{entityBytes, sizeof entityBytes};  // each entity's name and text, each ending in a NUL
    size_t entityCount = 0;
    RootTag tag;
    char wordBytes[maxName + 2];
    char entityBytes[maxSvgEntityText + 1];
    EntityAt entityIndex[maxEntities];
    unsigned char held[XmlCursor::heldSize];
};

}  // namespace

ImageSize ReadSvgSize(HeaderBlock& block)
{
    SvgReader reader(block);
    return reader.Read();
}
