#pragma once
namespace vorth {

struct Visit;

// The caller's mailbox at entry: messages and proposals from other rulers.
void check_mailbox(Visit& v);

}  // namespace vorth
