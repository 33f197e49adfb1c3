// Preloaded by scripts/run.sh when Sparbuch is served over Qt's VNC platform: that plugin
// listens on every address and has no option for another one. This shim turns a bind to the
// wildcard address into a bind to the loopback address, so the VNC port is reachable from this
// machine only. Every other bind passes unchanged.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

extern "C" int bind(int fd, const sockaddr* addr, socklen_t len) {
    using BindFn = int (*)(int, const sockaddr*, socklen_t);
    static const auto realBind = reinterpret_cast<BindFn>(dlsym(RTLD_NEXT, "bind"));

    if (addr && addr->sa_family == AF_INET && len >= sizeof(sockaddr_in)) {
        sockaddr_in v4;
        std::memcpy(&v4, addr, sizeof v4);
        if (v4.sin_addr.s_addr == htonl(INADDR_ANY)) {
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            return realBind(fd, reinterpret_cast<const sockaddr*>(&v4), sizeof v4);
        }
    } else if (addr && addr->sa_family == AF_INET6 && len >= sizeof(sockaddr_in6)) {
        sockaddr_in6 v6;
        std::memcpy(&v6, addr, sizeof v6);
        if (IN6_IS_ADDR_UNSPECIFIED(&v6.sin6_addr)) {
            // A dual-stack socket bound to ::ffff:127.0.0.1 takes IPv4 loopback connections only.
            inet_pton(AF_INET6, "::ffff:127.0.0.1", &v6.sin6_addr);
            return realBind(fd, reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
        }
    }
    return realBind(fd, addr, len);
}
