#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sovaliko::sync::test {

// A TCP relay between a device and the service that can misbehave on request: answer a 500,
// cut the connection before or in the middle of the answer, or swallow requests without ever
// answering. Requests are recognised by a text their first bytes contain ("POST /rest/v1/orders").
class FaultProxy {
public:
    enum class Fault {
        None,
        Answer500,      // answer "500" without body, without reaching the service
        CutRequest,     // close the connection without an answer
        CutAnswer,      // forward, then cut the answer after `cutAfterBytes`
        Hang,           // never answer
        Down,           // every request is cut (the service looks stopped)
    };

    explicit FaultProxy(int targetPort);
    ~FaultProxy();

    int port() const { return _port; }
    // After `skip` of them pass, the next `times` requests containing `pattern` get `fault`
    // (times < 0: all of them).
    void arm(Fault fault, std::string pattern, int times = 1, size_t cutAfterBytes = 2048, int skip = 0);
    // Requests seen so far whose first bytes contain `pattern`.
    int count(const std::string& pattern) const;
    void disarm();
    int requestsSeen() const { return _requests.load(); }

private:
    void acceptLoop();
    void serve(int client);
    Fault decide(const std::string& chunk, size_t& cutAfter);

    int _target;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::thread _acceptor;
    mutable std::mutex _mutex;
    std::vector<std::thread> _workers;
    std::vector<int> _sockets;
    Fault _fault = Fault::None;
    std::string _pattern;
    int _times = 0;
    size_t _cutAfter = 0;
    int _skip = 0;
    std::vector<std::string> _seen;
};

} // namespace sovaliko::sync::test
