#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel
#
"""Notebook-style example of the Python module orlith: run the proton, look at
the headings of the granules and at the field, run on and look again.

    PYTHONPATH=build/default/python /usr/bin/python3 examples/proton_headings.py [figure.png]

Each "# %%" block is a cell in editors that know them (Jupyter, VS Code,
Spyder). With a file name the figure is saved there instead of shown.
"""

# %% Build the scene orlith-sim builds for --particle proton --seed 42
import sys

import matplotlib.pyplot as plt
import numpy as np

import orlith

sim = orlith.Simulation(particle="proton", seed=42)
print(sim)

# %% Run 2000 cycles (Ctrl-C stops between two cycles)
sim.run(2000)
print(f"{sim.cycle_count} cycles, {sim.collisions} collisions")

# %% The state as NumPy arrays: views of the engine's memory, no copies
headings = sim.free.heading          # radians clockwise from +Y: 0 up, pi/2 right
touching = sim.free.contact != 0     # in contact with a body right now
print(f"{touching.sum()} of {len(sim.free)} granules touch a body")
start = np.array(headings)           # a copy: the view itself follows the run

# %% Headings after 2000 cycles, and the field picture
figure, (left, right) = plt.subplots(1, 2, figsize=(12, 5.5))
left.hist(np.degrees(headings), bins=72, range=(0, 360), color="steelblue")
left.set_xlabel("heading (degrees clockwise from up)")
left.set_ylabel("free granules")
left.set_title(f"{sim.particle}, cycle {sim.cycle_count}")
right.imshow(sim.picture())          # (1000, 1000, 3) uint8, row 0 at the top
right.set_axis_off()
right.set_title(f"{sim.collisions} collisions")
figure.tight_layout()

# %% Run on: the arrays above now show the new state
sim.run(1000)
turned = np.count_nonzero(headings != start)
print(f"{turned} granules changed heading in the last 1000 cycles")

# %%
if len(sys.argv) > 1:
    figure.savefig(sys.argv[1], dpi=80)
else:
    plt.show()
