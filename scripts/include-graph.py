#!/usr/bin/env python3
"""The include graph of one folder, to check that it is a tree: a room is a header with
its sources (x.h, x.cpp, x_*.cpp, x_p.h). Prints the arrows, the cycles and the pairs
that include each other. Usage: scripts/include-graph.py controls"""
import os, re, sys
folder = sys.argv[1]
files = [f for f in os.listdir(folder) if f.endswith(('.h', '.cpp'))]
def room(f):
    stem = f.rsplit('.', 1)[0]
    base = stem.split('_')[0]
    return base if base + '.h' in files else stem
edges = set()
for f in files:
    for line in open(os.path.join(folder, f)):
        m = re.match(r'\s*#\s*include\s*[<"](?:%s/)?([^>"/]+\.h)[>"]' % os.path.basename(folder.rstrip('/')), line)
        if m and m.group(1) in files:
            a, b = room(f), room(m.group(1))
            if a != b:
                edges.add((a, b))
rooms = sorted({room(f) for f in files})
# strongly connected components (Tarjan)
idx, low, st, on, sccs, n = {}, {}, [], set(), [], [0]
adj = {r: sorted(b for a, b in edges if a == r) for r in rooms}
def sc(v):
    idx[v] = low[v] = n[0]; n[0] += 1; st.append(v); on.add(v)
    for w in adj[v]:
        if w not in idx: sc(w); low[v] = min(low[v], low[w])
        elif w in on: low[v] = min(low[v], idx[w])
    if low[v] == idx[v]:
        c = []
        while True:
            w = st.pop(); on.discard(w); c.append(w)
            if w == v: break
        sccs.append(sorted(c))
for r in rooms:
    if r not in idx: sc(r)
cyc = [c for c in sccs if len(c) > 1]
pairs = sorted((a, b) for a, b in edges if (b, a) in edges and a < b)
print(f"rooms {len(rooms)}, arrows {len(edges)}")
print(f"rooms in cycles: {sum(len(c) for c in cyc)}; cycles: {cyc}")
print(f"pairs including each other: {pairs}")
for a, b in sorted(edges): print(f"  {a} -> {b}")
