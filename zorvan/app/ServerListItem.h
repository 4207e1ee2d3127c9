#pragma once
#include <cstdint>
#include <string>

#include "ovo/List.h"

namespace zorvan {

// One running server of the web server list: where it is, and its name and
// comment as the row text.
class ServerListItem : public ovo::ListItem {
public:
    // The row text is the decoded name, then ": " and the comment when the
    // comment is not empty.
    ServerListItem(const std::string& address, int32_t port, const std::string& name, const std::string& comment);

    const std::string& getAddress() const { return address_; }
    int32_t getPort() const { return port_; }

private:
    std::string address_;
    int32_t port_;
};

// "%XX" triplets from the start, one byte each; stops at the first offset
// that does not hold '%' and a hexadecimal number.
std::string urlDecode(const std::string& text);

// One line of the list reply: 'address', port, 'name', 'comment' (address at
// most 31 bytes, name and comment at most 63). False unless at least the
// address, the port and the name were read; the comment may be missing.
struct ServerLine {
    std::string address;
    int32_t port = 0;
    std::string name;  // still percent-encoded
    std::string comment;
};
bool parseServerLine(const std::string& line, ServerLine& out);

}  // namespace zorvan
