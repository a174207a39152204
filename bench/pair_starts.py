#!/usr/bin/env python3
"""Times the 4-piece starts of two builds in pairs: on the 1080p and the 4K screen, and on the 4K
screen at a device pixel ratio of 2, the two builds alternating (which one goes first changes
every round), CPU until the user-interface thread is idle (process_bench.py's measure). Prints
the medians, the pairwise ratios of the builds and the ratios 4K / 1080p and ratio 2 / ratio 1
of each build. Small differences between builds hide in the swing of single starts on a loaded
machine; pairs taken close together in time see the same load.

Usage: pair_starts.py --player PLAYER --pack TESSORA_PACK --before PLAYER --before-pack
                      TESSORA_PACK [--rounds N]
"""

import argparse
import os
import statistics
import tempfile

import process_bench as pb

CASES = [("4 pieces, 4K", "4K", 1), ("4 pieces, 1080p", "1080p", 1), ("4 pieces, 4K, ratio 2", "4K", 2)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--player", required=True)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--before", required=True)
    parser.add_argument("--before-pack", required=True)
    parser.add_argument("--rounds", type=int, default=12)
    args = parser.parse_args()
    builds = {"after": (args.player, args.pack), "before": (args.before, args.before_pack)}
    print("load average before:", ["%.2f" % v for v in os.getloadavg()], flush=True)
    with tempfile.TemporaryDirectory() as work:
        puzzles = {b: pb.make_puzzles(pack, player, work, tag=b) for b, (player, pack) in builds.items()}
        servers = {name: pb.XServer(*pb.SCREENS[name]) for name in {s for _, s, _ in CASES}}
        cpu = {}
        try:
            for i in range(args.rounds):
                for case, screen, ratio in CASES:
                    for b in (["after", "before"] if i % 2 == 0 else ["before", "after"]):
                        p = pb.Player(puzzles[b][case], servers[screen].display, work, ratio=ratio)
                        if not pb.wait_idle(p.pid):
                            raise RuntimeError(f"{b}: {case} never became idle")
                        seconds, _ = p.kill()
                        cpu.setdefault((case, b), []).append(seconds * 1000)
        finally:
            for s in servers.values():
                s.close()
    for case, _, _ in CASES:
        a, b = cpu[(case, "after")], cpu[(case, "before")]
        print(f"{case}: this build {statistics.median(a):.0f} ms, before {statistics.median(b):.0f} ms,"
              f" pairwise {statistics.median([x / y for x, y in zip(a, b)]):.2f} x")
    for b in builds:
        med = {case: statistics.median(cpu[(case, b)]) for case, _, _ in CASES}
        print(f"{b}: 4K / 1080p {med['4 pieces, 4K'] / med['4 pieces, 1080p']:.2f} x,"
              f" ratio 2 / ratio 1 {med['4 pieces, 4K, ratio 2'] / med['4 pieces, 4K']:.2f} x")
    print("load average after:", ["%.2f" % v for v in os.getloadavg()])


if __name__ == "__main__":
    main()
