// Downloads the build's large files with a count of the bytes received, for the page's
// progress bar, and writes the pack's later part (web/split_pack.mjs) into the program's file
// system when it has arrived.

// Fetches `url` whole; `onBytes(n)` hears of every n bytes received (after decoding, so that
// they add up to the file's own size). Rejects on a failed answer.
export async function fetchCounted(url, onBytes) {
  const response = await fetch(url, { credentials: "same-origin" });
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  if (!response.body) {
    const whole = await response.arrayBuffer();
    onBytes(whole.byteLength);
    return whole;
  }
  const reader = response.body.getReader();
  const chunks = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    length += value.length;
    onBytes(value.length);
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes.buffer;
}

// The answer to `url` as a response of type `type` whose body counts its bytes to `onBytes`
// as they are read (for a consumer that streams, such as WebAssembly's compiler).
export async function countedResponse(url, type, onBytes) {
  const response = await fetch(url, { credentials: "same-origin" });
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  const counter = new TransformStream({
    transform(chunk, controller) {
      onBytes(chunk.length);
      controller.enqueue(chunk);
    },
  });
  return new Response(response.body.pipeThrough(counter), { headers: { "Content-Type": type } });
}

// Writes the later part's files under `root` of the file system `fs`; returns their count.
// A part whose index does not match its bytes is refused whole.
export function writeLaterPart(fs, root, buffer) {
  const view = new DataView(buffer);
  if (buffer.byteLength < 4) throw new Error("the later part is empty");
  const indexLength = view.getUint32(0, true);
  if (4 + indexLength > buffer.byteLength) throw new Error("the later part's index is cut off");
  const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, indexLength)));
  const total = index.reduce((sum, file) => sum + file.size, 0);
  if (4 + indexLength + total !== buffer.byteLength) {
    throw new Error(`the later part holds ${buffer.byteLength} bytes, its index says ` +
      `${4 + indexLength + total}`);
  }
  let at = 4 + indexLength;
  for (const { name, size } of index) {
    const file = `${root}/${name}`;
    fs.mkdirTree(file.slice(0, file.lastIndexOf("/")));
    fs.writeFile(file, new Uint8Array(buffer, at, size));
    at += size;
  }
  return index.length;
}
