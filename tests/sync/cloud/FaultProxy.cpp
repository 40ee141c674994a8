/*
 * Relays loopback TCP connections from an ephemeral port to a target port and injects the armed
 * fault into matching requests. An acceptor thread starts one worker per client. Each worker opens
 * its own connection to the target and moves bytes both ways with poll. At each request start a
 * worker calls decide(), which reads and updates the armed state under the mutex that also guards
 * the socket list, the worker list and the seen lines.
 */
#include "FaultProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace sovaliko::sync::test {

namespace {

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error rather than raise a SIGPIPE
        // that would end the test program. Partial sends are resumed until all n bytes are out.
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

FaultProxy::FaultProxy(int targetPort) : _target(targetPort) {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, read back through getsockname below.
    addr.sin_port = 0;
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listen, 64) != 0)
        throw std::runtime_error("proxy: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    _acceptor = std::thread([this] { acceptLoop(); });
}

FaultProxy::~FaultProxy() {
    _stop = true;
    ::shutdown(_listen, SHUT_RDWR);
    ::close(_listen);
    // Joining the acceptor before taking the workers means no worker can be added afterwards.
    _acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(_mutex);
        // Shutting down every relayed socket makes each worker's recv fail or return 0, so its
        // loop ends.
        for (int fd : _sockets) ::shutdown(fd, SHUT_RDWR);
        workers.swap(_workers);
    }
    // The workers are joined outside the lock, because each worker locks _mutex at its end and
    // joining while holding it would deadlock.
    for (auto& t : workers) t.join();
}

// Replaces the whole armed state, so a previous fault's remaining count and skip are dropped.
void FaultProxy::arm(Fault fault, std::string pattern, int times, size_t cutAfterBytes, int skip) {
    std::lock_guard lock(_mutex);
    _skip = skip;
    _fault = fault;
    _pattern = std::move(pattern);
    _times = times;
    _cutAfter = cutAfterBytes;
}

void FaultProxy::disarm() { arm(Fault::None, {}, 0); }

int FaultProxy::count(const std::string& pattern) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const std::string& line : _seen)
        if (line.find(pattern) != std::string::npos) ++n;
    return n;
}

FaultProxy::Fault FaultProxy::decide(const std::string& chunk, size_t& cutAfter) {
    std::lock_guard lock(_mutex);
    // The first line is recorded before any check, so count() sees every request, faulted or not.
    _seen.push_back(chunk.substr(0, chunk.find("\r\n")));
    // Down ignores pattern and count. _times < 0 is never decremented, so every match faults. Skip
    // counts only matching requests: arm(Answer500, pattern, 2, 2048, 1) lets the first match
    // through, fails the next two, then passes the rest.
    if (_fault == Fault::Down) return Fault::Down;
    if (_fault == Fault::None || _times == 0) return Fault::None;
    if (chunk.find(_pattern) == std::string::npos) return Fault::None;
    if (_skip > 0) {
        --_skip;
        return Fault::None;
    }
    if (_times > 0) --_times;
    cutAfter = _cutAfter;
    return _fault;
}

void FaultProxy::acceptLoop() {
    while (!_stop) {
        const int client = ::accept(_listen, nullptr, nullptr);
        if (client < 0) {
            if (_stop) return;
            continue;
        }
        std::lock_guard lock(_mutex);
        _sockets.push_back(client);
        _workers.emplace_back([this, client] { serve(client); });
    }
}

void FaultProxy::serve(int client) {
    int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int server = connectTo(_target);
    if (server < 0) {
        ::close(client);
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _sockets.push_back(server);
    }
    size_t answerBudget = SIZE_MAX; // bytes of the answer still relayed when cutting mid-answer
    bool hanging = false;
    char buffer[65536];
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    // The 200 ms poll timeout lets the loop notice _stop even when both sides are idle.
    while (!_stop) {
        if (::poll(fds, 2, 200) < 0) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            // A hanging connection keeps draining both sides but forwards nothing, so the client
            // waits until it gives up or the proxy closes.
            if (hanging) continue;
            const std::string chunk(buffer, static_cast<size_t>(n));
            // A chunk that starts a request carries its request line.
            const bool startsRequest = chunk.rfind("GET ", 0) == 0 || chunk.rfind("POST ", 0) == 0 ||
                                       chunk.rfind("PATCH ", 0) == 0 || chunk.rfind("DELETE ", 0) == 0;
            if (startsRequest) {
                ++_requests;
                size_t cutAfter = 0;
                // Only a chunk that begins with a method is inspected, and only its first 512
                // bytes. Later chunks of the same request pass unchecked.
                const Fault fault = decide(chunk.substr(0, 512), cutAfter);
                if (fault == Fault::Down || fault == Fault::CutRequest) break;
                if (fault == Fault::Hang) {
                    hanging = true;
                    continue;
                }
                if (fault == Fault::Answer500) {
                    static const char answer[] =
                        "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    // sizeof counts the terminating zero, hence the − 1. The service never sees
                    // this request.
                    sendAll(client, answer, sizeof answer - 1);
                    break;
                }
                if (fault == Fault::CutAnswer) answerBudget = cutAfter;
            }
            if (!sendAll(server, buffer, static_cast<size_t>(n))) break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            if (hanging) continue;
            // With a budget of 2048, server reads of 1500 and 1000 relay 1500 and then 548, and
            // the connection closes.
            const size_t relay = std::min(static_cast<size_t>(n), answerBudget);
            if (!sendAll(client, buffer, relay)) break;
            if (answerBudget != SIZE_MAX) {
                answerBudget -= relay;
                if (answerBudget == 0) break; // the connection dies in the middle of the answer
            }
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    // The lock is held through close, so the destructor never shuts down a descriptor number that
    // was already closed and reused.
    std::lock_guard lock(_mutex);
    std::erase(_sockets, client);
    std::erase(_sockets, server);
    ::close(client);
    ::close(server);
}

} // namespace sovaliko::sync::test
