#!/usr/bin/env python3
"""Draws a simulated level's currency and cargo over game time from its samples.csv.

Usage: plot_simulation.py DIR   (writes DIR/currency.png and DIR/cargo.png)
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")  # no display
import matplotlib.pyplot as plt  # noqa: E402


def main(folder):
    series = {}
    with open(f"{folder}/samples.csv", newline="") as f:
        for row in csv.DictReader(f):
            s = series.setdefault(row["bot"], {"t": [], "currency": [], "cargo": []})
            s["t"].append(float(row["time"]) / 60.0)
            s["currency"].append(int(row["currency"]))
            cap = max(int(row["cargo_capacity"]), 1)
            s["cargo"].append(100.0 * int(row["cargo_used"]) / cap)
    for key, label, name in (("currency", "currency", "currency.png"), ("cargo", "cargo used (%)", "cargo.png")):
        fig, ax = plt.subplots(figsize=(8, 4), dpi=100)
        for bot, s in series.items():
            ax.plot(s["t"], s[key], label=bot, linewidth=1.2)
        ax.set_xlabel("game minutes")
        ax.set_ylabel(label)
        ax.grid(alpha=0.3)
        ax.legend(loc="upper left", fontsize=8)
        fig.tight_layout()
        fig.savefig(f"{folder}/{name}")
        plt.close(fig)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
