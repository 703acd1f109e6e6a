#pragma once
// A small HTTP/1.1 server on 127.0.0.1, started and stopped by the test that owns it, for
// the online link check: nothing outside the machine is asked. It picks a free port,
// serves each connection on a thread of its own, keeps connections alive, and answers
// by the path (the query is ignored):
//   /ok...     200
//   /missing   404
//   /moved     301 to /ok
//   /loop      302 to itself
//   /nohead    405 to HEAD, 200 to GET
//   /nowhere   302 without Location
//   /slownohead  405 to HEAD and 200 to GET, each after 0.7 seconds
//   /slow      200 after 30 seconds, or at once when the server stops
//   /site/NAME 200 when the folder given to ServeFolder holds the file NAME, its %XX
//              escapes decoded, else 404
// Asked as a proxy, it sees the whole URL as the path, and answers it 200.
// It counts the requests of each method and path, as they were sent, and the most it
// answered at once.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ramure::testing {

class LocalHttpServer {
public:
    LocalHttpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 1024) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the test server cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }

    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    int Requests(const std::string& method, const std::string& path) const
    {
        const std::lock_guard lock(mutex_);
        const auto found = requests_.find(method + ' ' + path);
        return found == requests_.end() ? 0 : found->second;
    }
    int MostAtOnce() const { return mostAtOnce_.load(); }

    // The folder whose files /site/NAME names; set before the first request.
    void ServeFolder(const std::string& folder) { folder_ = folder; }

    void Stop()
    {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            stopping_ = true;
            for (const int client : clients_)
                ::shutdown(client, SHUT_RDWR);
        }
        woken_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (std::thread& connection : connections_)
            connection.join();
        ::close(listener_);
    }

private:
    void Accept()
    {
        for (;;) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const std::lock_guard lock(mutex_);
            if (client < 0 || stopping_) {
                if (client >= 0)
                    ::close(client);
                return;
            }
            clients_.push_back(client);
            connections_.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(int client)
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            std::size_t end;
            while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    Close(client);
                    return;
                }
                pending.append(buffer, static_cast<std::size_t>(got));
            }
            const std::string head = pending.substr(0, end);
            pending.erase(0, end + 4);
            const std::size_t space = head.find(' ');
            const std::string method = head.substr(0, space);
            std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
            path = path.substr(0, path.find('?'));
            Answer(client, method, path);
        }
    }

    void Answer(int client, const std::string& method, const std::string& path)
    {
        const int now = ++atOnce_;
        for (int most = mostAtOnce_.load(); now > most && !mostAtOnce_.compare_exchange_weak(most, now);) {
        }
        {
            const std::lock_guard lock(mutex_);
            ++requests_[method + ' ' + path];
        }
        std::string status = "200 OK";
        std::string location;
        if (path == "/missing") {
            status = "404 Not Found";
        } else if (path == "/moved") {
            status = "301 Moved Permanently";
            location = "/ok";
        } else if (path == "/loop") {
            status = "302 Found";
            location = "/loop";
        } else if (path == "/nohead" && method == "HEAD") {
            status = "405 Method Not Allowed";
        } else if (path == "/nowhere") {
            status = "302 Found";
        } else if (path == "/slownohead") {
            if (method == "HEAD")
                status = "405 Method Not Allowed";
            Wait(std::chrono::milliseconds(700));
        } else if (path == "/slow") {
            Wait(std::chrono::seconds(30));
        } else if (path.starts_with("/site/")) {
            const std::string name = folder_ + '/' + Decoded(path.substr(6));
            if (folder_.empty() || ::access(name.c_str(), R_OK) != 0)
                status = "404 Not Found";
        }
        const std::string body = "<!DOCTYPE html><title>" + status + "</title>\n";
        std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n";
        if (!location.empty())
            answer += "Location: " + location + "\r\n";
        answer += "\r\n";
        if (method != "HEAD")
            answer += body;
        --atOnce_;
        for (std::size_t sent = 0; sent < answer.size();) {
            const ssize_t wrote = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                return;
            sent += static_cast<std::size_t>(wrote);
        }
    }

    // text with its %XX escapes decoded.
    static std::string Decoded(const std::string& text)
    {
        std::string decoded;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                decoded += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                decoded += text[i];
            }
        }
        return decoded;
    }

    // Waits for so long, or until the server stops.
    void Wait(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex_);
        woken_.wait_for(lock, time, [this] { return stopping_; });
    }

    void Close(int client)
    {
        const std::lock_guard lock(mutex_);
        clients_.erase(std::find(clients_.begin(), clients_.end(), client));
        ::close(client);
    }

    std::string folder_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool stopping_ = false;
    std::vector<int> clients_;
    std::vector<std::thread> connections_;
    std::map<std::string, int> requests_;
    std::atomic<int> atOnce_{0};
    std::atomic<int> mostAtOnce_{0};
};

} // namespace ramure::testing
