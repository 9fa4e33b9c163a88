#include "UiTexts.h"

#include "../res/resource.h"

UiLanguage UiLanguageOf(LANGID userUiLanguage)
{
    return PRIMARYLANGID(userUiLanguage) == LANG_JAPANESE ? UiLanguage::Japanese : UiLanguage::English;
}

LANGID StringTableLanguage(UiLanguage language)
{
    return language == UiLanguage::Japanese ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                            : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

std::wstring LoadUiText(HINSTANCE module, UINT id, UiLanguage language)
{
    // A string table resource is a block of 16 texts, each a length in
    // UTF-16 units and then its units.
    HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(id / 16 + 1),
                                  StringTableLanguage(language));
    HGLOBAL loaded = found != NULL ? LoadResource(module, found) : NULL;
    const WCHAR* block = loaded != NULL ? static_cast<const WCHAR*>(LockResource(loaded)) : NULL;
    if (block == NULL)
        return std::wstring();
    const WCHAR* const end = block + SizeofResource(module, found) / sizeof(WCHAR);
    for (UINT index = 0; index < id % 16; ++index) {
        if (block >= end)
            return std::wstring();
        block += 1 + *block;
    }
    if (block >= end || *block > end - block - 1)
        return std::wstring();
    return std::wstring(block + 1, *block);
}

UiTexts LoadUiTexts(HINSTANCE module, UiLanguage language)
{
    auto text = [&](UINT id) { return LoadUiText(module, id, language); };
    return UiTexts{language,
                   text(IDS_TEMPLATE_LABEL),
                   text(IDS_CONFIRM_CHECK),
                   text(IDS_SAVE_BUTTON),
                   text(IDS_KEYWORD_BUTTON),
                   text(IDS_TOGGLE_TOOLTIP),
                   text(IDS_SAVED),
                   text(IDS_KEYWORD_CAPTION),
                   text(IDS_KEYWORD_HELP),
                   text(IDS_COPIED_CAPTION),
                   text(IDS_OPEN_FAILURE),
                   text(IDS_CLASS_FAILURE),
                   text(IDS_WINDOW_FAILURE)};
}
