#include "platform/foundation/CFStringObject.h"
#include "platform/foundation/Guarded.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <climits>

using namespace Korvalune;

namespace {

/// Replaces the text by what an ICU call makes of it; the call answers the length that it needs.
bool transform(CFMutableStringRef string, auto call) {
    if (!string || string->text.size() > INT32_MAX)
        return false;
    return string->text.empty() || guarded([&] {
               const auto length = static_cast<int32_t>(string->text.size());
               std::u16string result;
               UErrorCode status = U_BUFFER_OVERFLOW_ERROR;
               for (int32_t capacity = length; status == U_BUFFER_OVERFLOW_ERROR;) {
                   status = U_ZERO_ERROR;
                   result.resize(capacity);
                   capacity = call(result.data(), capacity, string->text.data(), length, &status);
                   result.resize(capacity);
               }
               if (U_FAILURE(status))
                   return false;
               string->assign(std::move(result));
               return true;
           });
}

bool mapCase(CFMutableStringRef string, decltype(u_strToLower) mapping) {
    return transform(string, [&](UChar* result, int32_t capacity, const UChar* text, int32_t length,
                                 UErrorCode* status) { return mapping(result, capacity, text, length, "", status); });
}

const UNormalizer2* normalizer(CFStringNormalizationForm form, UErrorCode* status) {
    switch (form) {
    case kCFStringNormalizationFormC:
        return unorm2_getNFCInstance(status);
    case kCFStringNormalizationFormKC:
        return unorm2_getNFKCInstance(status);
    case kCFStringNormalizationFormKD:
        return unorm2_getNFKDInstance(status);
    default:
        return unorm2_getNFDInstance(status);
    }
}

} // namespace

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) {
    return guarded([] { return new CFString(std::u16string()); });
}

CFMutableStringRef CFStringCreateMutableWithExternalCharactersNoCopy(CFAllocatorRef, UniChar* characters,
                                                                     CFIndex length, CFIndex capacity,
                                                                     CFAllocatorRef deallocator) {
    if (length < 0 || capacity < length || (!characters && capacity > 0))
        return nullptr;
    return guarded(
        [&] { return new CFString(std::span(characters, capacity), length, deallocator != kCFAllocatorNull); });
}

bool CFStringAppendCharacters(CFMutableStringRef string, const UniChar* characters, CFIndex length) {
    if (!string || length < 0 || (!characters && length > 0))
        return false;
    return guarded([&] {
        string->assign(std::u16string(string->text).append(characters, length));
        return true;
    });
}

bool CFStringFindAndReplace(CFMutableStringRef string, CFStringRef target, CFStringRef replacement) {
    if (!string || !replacement || CFStringGetLength(target) == 0)
        return false;
    return guarded([&] {
        std::u16string result;
        std::u16string_view rest = string->text;
        for (size_t found; (found = rest.find(target->text)) != rest.npos;
             rest.remove_prefix(found + target->text.size()))
            result.append(rest, 0, found).append(replacement->text);
        string->assign(result.append(rest));
        return true;
    });
}

bool CFStringLowercase(CFMutableStringRef string) {
    return mapCase(string, u_strToLower);
}

bool CFStringUppercase(CFMutableStringRef string) {
    return mapCase(string, u_strToUpper);
}

bool CFStringNormalize(CFMutableStringRef string, CFStringNormalizationForm form) {
    return transform(string,
                     [&](UChar* result, int32_t capacity, const UChar* text, int32_t length, UErrorCode* status) {
                         return unorm2_normalize(normalizer(form, status), text, length, result, capacity, status);
                     });
}
