#pragma once
// The pipes that line forked nodes up at the same moment: each node says it is ready, then
// waits for the word to go. A broken pipe ends the child at once with its own exit code.
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace vorth::test {

inline void send_byte(int fd) {
    const char c = 1;
    if (::write(fd, &c, 1) != 1) ::_exit(3);
}

inline void take_byte(int fd) {
    char c;
    if (::read(fd, &c, 1) != 1) ::_exit(4);
}

// Forks a node for each index, running node(index, ready_fd, go_fd), which ends with its own _exit;
// once every node has said it is ready, runs `meanwhile` (what the test does while they all wait),
// lets them all go at once and returns each node's wait status in order: -1 for a node that could
// not be started or waited for, which no exit check accepts.
template <class Node, class Meanwhile>
std::vector<int> race_nodes(const std::vector<int>& indices, Node node, Meanwhile meanwhile) {
    int ready[2], go[2];
    if (::pipe(ready) != 0) return std::vector<int>(indices.size(), -1);
    if (::pipe(go) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return std::vector<int>(indices.size(), -1);
    }
    std::vector<pid_t> nodes;
    for (int index : indices) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            node(index, ready[1], go[0]);
            ::_exit(5);
        }
        nodes.push_back(pid);
    }
    for (pid_t pid : nodes)
        if (pid > 0) take_byte(ready[0]);
    meanwhile();
    for (pid_t pid : nodes)
        if (pid > 0) send_byte(go[1]);
    std::vector<int> statuses;
    for (pid_t pid : nodes) {
        int status = -1;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) status = -1;
        statuses.push_back(status);
    }
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    return statuses;
}

template <class Node>
std::vector<int> race_nodes(const std::vector<int>& indices, Node node) {
    return race_nodes(indices, node, [] {});
}

}  // namespace vorth::test
