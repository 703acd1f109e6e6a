#include "check/request_url.h"

#include "platform/utf8.h"

#include <dlfcn.h>
#include <idn2.h>

#include <algorithm>

namespace ramure {

namespace {

// libidn2, opened as the HTTP library is (see online_check.cpp): only a host beyond
// ASCII needs it, in an online check (whose HTTP library has it loaded by then) or in
// a sitemap.
struct IdnLibrary {
    decltype(&idn2_to_ascii_8z) to_ascii_8z = nullptr;
    decltype(&idn2_strerror) strerror = nullptr;
    decltype(&idn2_free) free = nullptr;
};

const IdnLibrary* Idn()
{
    static const IdnLibrary library = [] {
        IdnLibrary loaded;
        if (void* handle = dlopen("libidn2.so.0", RTLD_NOW | RTLD_LOCAL)) {
            loaded.to_ascii_8z = reinterpret_cast<decltype(loaded.to_ascii_8z)>(dlsym(handle, "idn2_to_ascii_8z"));
            loaded.strerror = reinterpret_cast<decltype(loaded.strerror)>(dlsym(handle, "idn2_strerror"));
            loaded.free = reinterpret_cast<decltype(loaded.free)>(dlsym(handle, "idn2_free"));
        }
        return loaded;
    }();
    return library.to_ascii_8z && library.strerror && library.free ? &library : nullptr;
}

// The host in its IDNA form into ascii, or false with why. Non-transitional processing
// first, as browsers do ("ß" stays "ß"), then transitional for a host only that accepts,
// as the HTTP library itself tries.
bool AppendIdnaHost(std::string_view host, std::string& ascii, std::string& why)
{
    const IdnLibrary* idn = Idn();
    if (!idn) {
        why = "the host name holds characters beyond ASCII, and libidn2.so.0, which writes it in ASCII, "
              "cannot be opened";
        return false;
    }
    const std::string name(host);
    char* converted = nullptr;
    int result = idn->to_ascii_8z(name.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (result != IDN2_OK) {
        const int first = result;
        result = idn->to_ascii_8z(name.c_str(), &converted, IDN2_NFC_INPUT | IDN2_TRANSITIONAL);
        if (result != IDN2_OK) {
            why = std::string("the host name is no international domain name: ") + idn->strerror(first);
            return false;
        }
    }
    ascii += converted;
    idn->free(converted);
    return true;
}

// text with each byte beyond ASCII as %XX.
void AppendEscaped(std::string_view text, std::string& out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    while (!text.empty()) {
        const std::size_t ascii = AsciiRun(text);
        out.append(text.substr(0, ascii));
        text.remove_prefix(ascii);
        for (; !text.empty() && static_cast<unsigned char>(text[0]) >= 0x80; text.remove_prefix(1)) {
            const auto byte = static_cast<unsigned char>(text[0]);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
}

} // namespace

RequestUrl RequestUrlOf(std::string_view url)
{
    RequestUrl request;
    if (AsciiRun(url) == url.size()) {
        request.url = url;
        return request;
    }
    // scheme "://" [userinfo "@"] host [":" port] then path, query and fragment.
    const std::size_t slashes = url.find("//");
    const std::size_t authorityStart = slashes == std::string_view::npos ? 0 : slashes + 2;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    const std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);
    const std::size_t at = authority.rfind('@');
    const std::size_t hostStart = at == std::string_view::npos ? 0 : at + 1;
    // A port follows the first ":" after the host, or after its brackets: an IPv6 address.
    const std::size_t bracket = authority.find(']', hostStart);
    const std::size_t colon = authority.find(':', bracket == std::string_view::npos ? hostStart : bracket);
    const std::size_t hostEnd = colon == std::string_view::npos ? authority.size() : colon;
    const std::string_view host = authority.substr(hostStart, hostEnd - hostStart);

    std::string& out = request.url;
    out.reserve(url.size() * 3);
    out.append(url.substr(0, authorityStart));
    AppendEscaped(authority.substr(0, hostStart), out);
    if (AsciiRun(host) == host.size()) {
        out.append(host);
    } else if (!AppendIdnaHost(host, out, request.failure)) {
        request.url.clear();
        return request;
    }
    out.append(authority.substr(hostEnd));
    AppendEscaped(url.substr(authorityEnd), out);
    return request;
}

} // namespace ramure
