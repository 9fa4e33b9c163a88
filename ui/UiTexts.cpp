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
    // One loop over the fields keeps the program small: no copy of the
    // loading and its clean-up per text.
    static const struct {
        UINT id;
        std::wstring UiTexts::*field;
    } fields[] = {
        {IDS_TEMPLATE_LABEL, &UiTexts::templateLabel},   {IDS_CONFIRM_CHECK, &UiTexts::confirmCheck},
        {IDS_SAVE_BUTTON, &UiTexts::saveButton},         {IDS_KEYWORD_BUTTON, &UiTexts::keywordButton},
        {IDS_TOGGLE_TOOLTIP, &UiTexts::toggleToolTip},   {IDS_SAVED, &UiTexts::saved},
        {IDS_KEYWORD_CAPTION, &UiTexts::keywordCaption}, {IDS_KEYWORD_HELP, &UiTexts::keywordHelp},
        {IDS_COPIED_CAPTION, &UiTexts::copiedCaption},   {IDS_OPEN_FAILURE, &UiTexts::openFailure},
        {IDS_CLASS_FAILURE, &UiTexts::classFailure},     {IDS_WINDOW_FAILURE, &UiTexts::windowFailure},
    };
    UiTexts texts;
    texts.language = language;
    for (const auto& field : fields)
        texts.*field.field = LoadUiText(module, field.id, language);
    return texts;
}
