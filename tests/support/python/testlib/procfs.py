"""Processes and their sockets as Linux's /proc shows them.

Contract:
- `pids()`: the ids of every process there is now (a process may be gone by the time it is read;
  every reader below copes with that).
- `stat(pid)`: a `Stat(state, parent, group, session)` of the process from /proc/PID/stat;
  raises OSError when the process is gone. `state` is the one-letter state ("Z" for a zombie).
- `alive(pid)`: the process exists and is not a zombie.
- `session_members(sessions)`: the pids of the living processes whose session id is in
  `sessions`, this process left out.
- `children_by_parent()`: {parent pid: [child pids]} of every process; `process_tree(root)`:
  `root` and every descendant of it.
- `command_line(pid)`: the argument list ([] when the process is gone); `environment(pid)`:
  the environment as a dict (raises OSError when it cannot be read).
- `socket_inodes(pids)`: the inode numbers of every socket those processes hold open.
- `listening_on(port)`: the pids with a TCP socket listening on `port` (IPv4 or IPv6).
- `bound_sockets(inodes)`: (table, address, port) of every listening TCP and every bound UDP
  socket among `inodes`; `is_loopback(address)` tells whether such an address is a loopback one
  (also as an IPv4-mapped IPv6 address).
"""

import collections
import ipaddress
import os

Stat = collections.namedtuple("Stat", "state parent group session")


def pids():
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]


def stat(pid):
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces and brackets; the fields after the last ')' are fixed.
        fields = f.read().rsplit(")", 1)[1].split()
    return Stat(fields[0], int(fields[1]), int(fields[2]), int(fields[3]))


def alive(pid):
    try:
        return stat(pid).state != "Z"
    except OSError:
        return False


def session_members(sessions):
    members = []
    for pid in pids():
        if pid == os.getpid():
            continue
        try:
            fields = stat(pid)
        except OSError:
            continue
        # A zombie is gone for our purpose; whoever inherited it reaps it.
        if fields.state != "Z" and fields.session in sessions:
            members.append(pid)
    return members


def children_by_parent():
    parents = {}
    for pid in pids():
        try:
            parents.setdefault(stat(pid).parent, []).append(pid)
        except OSError:
            continue
    return parents


def process_tree(root):
    parents = children_by_parent()
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(parents.get(pid, []))
    return tree


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [a.decode() for a in f.read().split(b"\0")[:-1]]
    except OSError:
        return []


def environment(pid):
    with open(f"/proc/{pid}/environ", "rb") as f:
        pairs = [entry.decode().partition("=") for entry in f.read().split(b"\0") if entry]
    return {key: value for key, _, value in pairs}


def socket_inodes(pids_):
    inodes = set()
    for pid in pids_:
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                link = os.readlink(f"/proc/{pid}/fd/{fd}")
                if link.startswith("socket:["):
                    inodes.add(int(link[8:-1]))
        except OSError:
            continue
    return inodes


_LISTEN = "0A"  # the TCP state column of a listening socket


def _net_rows(table):
    """(local address in hex, local port, state, inode) of every row of /proc/net/TABLE."""
    with open(f"/proc/net/{table}") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            address, port = fields[1].split(":")
            yield address, int(port, 16), fields[3], int(fields[9])


def listening_on(port):
    inodes = {inode for table in ("tcp", "tcp6")
              for _, local_port, state, inode in _net_rows(table)
              if local_port == port and state == _LISTEN}
    return [pid for pid in pids() if socket_inodes([pid]) & inodes]


def decode_address(hex_address):
    # /proc/net shows addresses as 32-bit words in host (little-endian) byte order.
    raw = bytes.fromhex(hex_address)
    return ipaddress.ip_address(b"".join(raw[i:i + 4][::-1] for i in range(0, len(raw), 4)))


def bound_sockets(inodes):
    found = []
    for table in ("tcp", "tcp6", "udp", "udp6"):
        for address, port, state, inode in _net_rows(table):
            if inode in inodes and (table.startswith("udp") or state == _LISTEN):
                found.append((table, decode_address(address), port))
    return found


def is_loopback(address):
    mapped = getattr(address, "ipv4_mapped", None)
    return address.is_loopback or (mapped is not None and mapped.is_loopback)
