/*
 * Turns lines of the server list reply into fields and list rows: parseServerLine splits a line
 * and leaves the name encoded, and the row constructor decodes it when it builds the text.
 */
#include "zorvan/app/ServerListItem.h"

#include <cstdio>

#include "ovo/text.h"
#include "ulk/text.h"

namespace zorvan {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::wstring rowText(const std::string& name, const std::string& comment) {
    const std::string decoded = urlDecode(name);
    return ulk::toWideStringReplacing(comment.empty() ? decoded : decoded + ": " + comment);
}

}  // namespace

ServerListItem::ServerListItem(const std::string& address, int32_t port, const std::string& name,
                               const std::string& comment)
    : ovo::ListItem(rowText(name, comment)), address_(address), port_(port) {}

std::string urlDecode(const std::string& text) {
    std::string out;
    // Advances three bytes whatever the length of the digit run. "%41%42" gives "AB", while "%414"
    // gives the single byte 0x14 and stops at the '4' in fourth place.
    for (size_t at = 0; at < text.size(); at += 3) {
        if (text[at] != '%') break;
        // The whole run of digits is the number; its low byte is what the
        // last two digits give.
        size_t i = at + 1;
        unsigned value = 0;
        for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) value = ((value << 4) | hexDigit(text[i])) & 0xFFu;
        if (i == at + 1) break;
        out.push_back(static_cast<char>(value));
    }
    return out;
}

bool parseServerLine(const std::string& line, ServerLine& out) {
    char address[32] = "";
    char name[64] = "";
    char comment[64] = "";
    int port = 0;
    // Each width leaves one byte for the terminating zero. A bracket conversion needs at least one
    // character, so an empty name fails the line, while an empty comment just ends the scan at
    // three fields. A name over 63 bytes is cut there and loses its comment.
    const int fields = std::sscanf(line.c_str(), "'%31[^']', %d, '%63[^']', '%63[^']'", address, &port, name, comment);
    if (fields < 3) return false;
    out.address = address;
    out.port = port;
    out.name = name;
    out.comment = fields >= 4 ? comment : "";
    return true;
}

}  // namespace zorvan
