// CPU time of this test's own processes below it (the Chromium it started: browser, GPU,
// renderer and utility processes), from /proc: user and system time of each, summed.
import { readFileSync, readdirSync } from "node:fs";

// /proc/PID/stat counts in clock ticks; Linux reports them at 100 a second to user space.
const TICKS_PER_SECOND = 100;

// pid -> { parent, seconds } for every process that can be read now.
function processTable() {
  const table = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, "utf8");
    } catch {
      continue; // gone since the folder was listed
    }
    // The command name, in parentheses, may hold spaces: the fields follow its last ')'.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const parent = Number(fields[1]);
    const ticks = Number(fields[11]) + Number(fields[12]); // utime + stime
    table.set(Number(name), { parent, seconds: ticks / TICKS_PER_SECOND });
  }
  return table;
}

// Seconds of CPU the descendants of `root` (this process by default) have used so far.
export function descendantCpuSeconds(root = process.pid) {
  const table = processTable();
  const children = new Map();
  for (const [pid, { parent }] of table) {
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  let seconds = 0;
  const pending = [...(children.get(root) ?? [])];
  while (pending.length > 0) {
    const pid = pending.pop();
    seconds += table.get(pid).seconds;
    pending.push(...(children.get(pid) ?? []));
  }
  return seconds;
}

// Runs `during` (async) and returns the per cent of one core the descendants used meanwhile.
export async function coreShareDuring(during) {
  const cpuBefore = descendantCpuSeconds();
  const start = performance.now();
  await during();
  const wall = (performance.now() - start) / 1000;
  return (100 * (descendantCpuSeconds() - cpuBefore)) / wall;
}
