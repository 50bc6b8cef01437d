#include "Engine/Assets/Assets.h"

#include "Engine/Assets/RasterCache.h"
#include "Engine/Assets/SvgRasterizer.h"
#include "Engine/Core/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace Engine {
namespace {

// Bytes of pixels read ahead from the raster cache that no texture took yet:
// past ReadAheadBytes, pictures are read when first drawn.
std::atomic<size_t> PicturesReadAhead{0};

// One picture to draw (or take from the raster cache), on a worker or in place.
struct PictureJob {
    PictureJob() = default;
    PictureJob(const PictureJob&) = delete;
    PictureJob& operator=(const PictureJob&) = delete;
    ~PictureJob() { ReleaseAhead(); }
    // What this job counts in PicturesReadAhead, given back once its pixels are taken (or it goes).
    size_t heldAhead = 0;
    void ReleaseAhead() {
        PicturesReadAhead -= heldAhead;
        heldAhead = 0;
    }

    std::string key;                           // file and request, as in AssetState::textures
    std::string file, name, request;
    std::shared_ptr<const std::string> bytes;
    int width = 0, height = 0;                 // 0: the picture's own size times `density`
    float density = 1;
    std::filesystem::path cacheFolder;
    // Drawn ahead of its use (Prefetch): past `aheadBudget` bytes held ahead,
    // its pixels are left in the raster cache and read when first drawn.
    bool ahead = false;
    size_t aheadBudget = 0;
    // Only the pixels the raster cache keeps are read (into `pixels`; `read` says whether that worked).
    bool readOnly = false;
    // Sized by RunJob to width x height, and moved out by the texture that waits for it.
    std::vector<uint32_t> pixels;
    bool read = false;
    // Filled in by RunJob.
    std::shared_ptr<Texture> texture;
    // Picture also sets this itself, from the declared size or a cache header, when the drawing is
    // put off.
    Vec2 intrinsicSize;
    // What went wrong when `texture` is null after a run; Picture throws it, a deferred texture
    // logs it.
    std::string error;
    // Whoever takes a queued job, a worker or Await, sets `started` under the lock, so that it is
    // run once. `done` follows after RunJob has returned, and from then on the results can be read
    // without the lock.
    bool started = false, done = false;        // under AssetState::jobMutex
};

struct AssetState {
    std::filesystem::path root;
    float density = 1;
    std::filesystem::path cacheFolder;
    bool drawOnDemand = false;
    std::map<std::string, std::shared_ptr<Texture>> textures;   // by file and request
    // The keys also tell world sizes apart, since two sizes can round to the same pixels and still
    // need their own sprites.
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::map<std::string, Vec2> pictureSizes;                   // by resolved path

    // Pictures asked for ahead (Prefetch), drawn by the workers in the order asked.
    std::map<std::string, std::shared_ptr<PictureJob>> pending;  // main thread only
    // Guards `queue`, `stopping` and the `started` and `done` flags of the jobs.
    std::mutex jobMutex;
    std::condition_variable jobAdded, jobDone;
    std::deque<std::shared_ptr<PictureJob>> queue;
    std::vector<std::thread> workers;
    bool stopping = false;

    // Ends the workers before the members they use are destroyed. A drawing already begun is
    // finished first; queued ones are dropped.
    ~AssetState() {
        {
            std::lock_guard lock(jobMutex);
            stopping = true;
            queue.clear();
        }
        jobAdded.notify_all();
        // Joined outside the lock, because a worker must take the mutex again to see `stopping`.
        // Destroying a thread that was not joined would end the program.
        for (auto& w : workers) w.join();
    }
};

AssetState& S() {
    static AssetState state;
    return state;
}

// True when any part of the path starts with a dot, as in "icons/.old/a.svg". Callers pass a path
// relative to the searched folder, so that dots further up do not count.
bool Hidden(const std::filesystem::path& relative) {
    for (const auto& part : relative)
        if (!part.empty() && part.native()[0] == '.') return true;
    return false;
}

std::string Lower(std::string s) {
    // Goes through unsigned char because std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("cannot read " + file.string() + ": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Tests the input stream only: an empty file sets the fail bit on `bytes`, not here, and comes
    // back as an empty string.
    if (in.bad()) throw AssetError("cannot read " + file.string() + ": " + std::strerror(errno));
    return bytes.str();
}

// The picture file of a name: the name itself, or with ".svg" added.
std::filesystem::path PictureFile(const std::string& name) {
    auto file = Assets::Resolve(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) && file.extension() != ".svg") {
        auto svg = file;
        svg += ".svg";
        // A name without extension always moves to the ".svg" form, so the error for a missing
        // "eyes" names "eyes.svg". A missing "eyes.v2" keeps its name unless "eyes.v2.svg" exists.
        if (std::filesystem::is_regular_file(svg, ec) || !file.has_extension()) file = svg;
    }
    if (!std::filesystem::is_regular_file(file, ec)) throw AssetError("the picture " + file.string() + " does not exist");
    if (Lower(file.extension().string()) != ".svg") throw AssetError(file.string() + " is not an SVG picture");
    return file;
}

// At most this many bytes of pixels (times the density) are read
// ahead and not yet taken: about the first screen's pictures are read side by
// side, while pictures loaded but not shown for a long time (another
// screen's, the shop's) are read when first drawn instead of sitting in memory.
constexpr size_t ReadAheadBytes = 8u << 20;

// Rounds to the nearest pixel but never below 1, so a tiny picture still gets a raster: 12.5 gives
// 13 and 0.2 gives 1.
int PixelsFor(float length) { return std::max(1, static_cast<int>(std::lround(length))); }

void Await(AssetState& s, PictureJob& job);

// Pixels of a picture the raster cache keeps, read when first needed: from
// `read` (a job reading them ahead) when given, else from the cache; drawn
// again should the cache have lost them.
Texture::Loader CachedPixels(const PictureJob& job, int w, int h, std::shared_ptr<PictureJob> read) {
    return [bytes = job.bytes, file = job.file, name = job.name, request = job.request, folder = job.cacheFolder, w,
            h, read](std::vector<uint32_t>& px) {
        if (read) {
            Await(S(), *read);
            read->ReleaseAhead();
            if (read->read && read->pixels.size() == px.size()) {
                px = std::move(read->pixels);
                return;
            }
        } else if (RasterCache(folder).ReadPixels(*bytes, request, px)) {
            return;
        }
        Log::Warning("[Assets] the cached raster of " + file + " went missing; drawing it again");
        try {
            px = SvgRasterizer(*bytes, file).Render(w, h, name)->Pixels();
        } catch (const std::exception& e) {
            Log::Error("[Assets] cannot draw " + file + ": " + e.what());
        }
    };
}

// Draws one picture that the raster cache does not keep, and keeps it there.
// Touches no shared state (workers run it); failures are kept in the job.
void RunJob(PictureJob& job) {
    if (job.readOnly) {
        job.pixels.resize(static_cast<size_t>(job.width) * static_cast<size_t>(job.height));
        try {
            job.read = RasterCache(job.cacheFolder).ReadPixels(*job.bytes, job.request, job.pixels);
        } catch (const std::exception&) {
            job.read = false;
        }
        return;
    }
    try {
        RasterCache cache(job.cacheFolder);
        auto start = std::chrono::steady_clock::now();
        SvgRasterizer picture(*job.bytes, job.file);
        job.intrinsicSize = picture.IntrinsicSize();
        int w = job.width, h = job.height;
        if (w <= 0 || h <= 0) {
            w = PixelsFor(job.intrinsicSize.x * job.density);
            h = PixelsFor(job.intrinsicSize.y * job.density);
        }
        job.texture = picture.Render(w, h, job.name);
        const bool kept = cache.Store(*job.bytes, job.request, *job.texture, job.intrinsicSize);
        if (job.ahead) {
            // Drawn ahead of use: held while the read-ahead allows, else left
            // to the cache (a first start draws every picture of the game).
            const size_t bytes = job.texture->Pixels().size() * sizeof(uint32_t);
            if (PicturesReadAhead.fetch_add(bytes) + bytes <= job.aheadBudget) {
                job.heldAhead = bytes;
            } else {
                PicturesReadAhead -= bytes;
                if (kept) job.texture = Texture::Deferred(w, h, job.name, CachedPixels(job, w, h, nullptr));
            }
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char line[64];
        std::snprintf(line, sizeof line, " (%d x %d) in %.1f ms", w, h, ms);
        Log::Debug("[Assets] drew " + job.file + line);
    } catch (const std::exception& e) {
        job.texture.reset();
        job.error = e.what();
    }
}

// Holds the lock except while a job runs. Jobs are taken from the front, so they start in the
// order they were queued.
void WorkerLoop(AssetState& s) {
    std::unique_lock lock(s.jobMutex);
    for (;;) {
        s.jobAdded.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        // Checked before the queue is touched, so that closing down does not begin another job.
        if (s.stopping) return;
        auto job = s.queue.front();
        s.queue.pop_front();
        // Set under the same lock as the removal from the queue, so Await sees the job either
        // still waiting or already taken.
        job->started = true;
        // Released while drawing; otherwise the workers would take turns and loading would wait
        // for them.
        lock.unlock();
        RunJob(*job);
        lock.lock();
        job->done = true;
        // Wakes all waiters, since each waits for its own job and checks that one's flag.
        s.jobDone.notify_all();
    }
}

// Threads are started when the first job needs them and then stay until the state is destroyed.
void StartWorkers(AssetState& s) {
    if (!s.workers.empty()) return;
    // The reported number of cores may be 0 when unknown, so at least 2 are assumed.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // Leaves one core to the calling thread: 1 reported core gives 1 worker, 3 give 2, and 8 give
    // 4.
    const unsigned count = std::min(4u, cores - 1);
    for (unsigned i = 0; i < count; ++i) s.workers.emplace_back(WorkerLoop, std::ref(s));
}

// Waits for a job asked for ahead; one not yet started is run here at once.
void Await(AssetState& s, PictureJob& job) {
    std::unique_lock lock(s.jobMutex);
    if (!job.started) {
        job.started = true;
        job.ahead = false;   // needed now: held, not left to the cache
        std::erase_if(s.queue, [&](const auto& q) { return q.get() == &job; });
        lock.unlock();
        RunJob(job);
        lock.lock();
        job.done = true;
        return;
    }
    s.jobDone.wait(lock, [&] { return job.done; });
}

// The finished picture can be drawn again at any size (for a display that shows it larger).
void SetRedraw(Texture& texture, const PictureJob& job) {
    // Copies the single fields instead of holding the job: the job may own this very texture, and
    // the two would then keep each other alive.
    texture.SetRedraw([file = job.file, name = job.name, bytes = job.bytes, folder = job.cacheFolder](int w, int h) {
        RasterCache cache(folder);
        // Has the same form as the request LoadSprite makes for a world size, so both find each
        // other's rasters in the cache.
        const std::string request = std::to_string(w) + "x" + std::to_string(h);
        if (auto hit = cache.Find(*bytes, request, name)) return hit->texture;
        SvgRasterizer picture(*bytes, file);
        auto t = picture.Render(w, h, name);
        cache.Store(*bytes, request, *t, picture.IntrinsicSize());
        return t;
    });
}

// Copies all a worker needs out of the shared state, so that RunJob never reads it. The file is
// read here, on the calling thread, and an unreadable one throws AssetError.
std::shared_ptr<PictureJob> MakeJob(const std::filesystem::path& file, const std::string& name,
                                    const std::string& request, int width, int height) {
    auto& s = S();
    auto job = std::make_shared<PictureJob>();
    job->file = file.string();
    job->key = job->file + "|" + request;
    job->name = name;
    job->request = request;
    job->bytes = std::make_shared<const std::string>(ReadFile(file));
    job->width = width;
    job->height = height;
    job->density = s.density;
    job->cacheFolder = s.cacheFolder;
    return job;
}

// A picture that was being read ahead (Prefetch): of a known size and still
// being drawn, it is kept at once and its pixels are waited for when first
// needed (the texture is returned); otherwise the drawing is waited for now and
// null is returned, with `job` holding the result.
std::shared_ptr<Texture> TakeReadAhead(AssetState& s, const std::string& key, const std::string& name,
                                       std::shared_ptr<PictureJob>& job) {
    auto it = s.pending.find(key);
    job = it->second;
    s.pending.erase(it);
    bool finished = false;
    {
        std::lock_guard lock(s.jobMutex);
        finished = job->done;
    }
    if (job->width > 0 && job->height > 0 && !finished) {
        // Of a known size and still being drawn: its pixels are waited for when first needed.
        auto texture = Texture::Deferred(job->width, job->height, name, [job](std::vector<uint32_t>& px) {
            Await(S(), *job);
            if (job->texture && job->texture->Pixels().size() == px.size()) px = job->texture->Pixels();
            else Log::Error("[Assets] cannot draw " + job->file + ": " + job->error);
            job->texture.reset();
            job->ReleaseAhead();
        });
        SetRedraw(*texture, *job);
        s.textures[key] = texture;
        return texture;
    }
    Await(s, *job);
    return nullptr;
}

// Drawn on demand (headless), of a size known without parsing: when its pixels
// are first read they are taken from the cache, or else drawn (and kept
// there); a picture that cannot be drawn then is logged and stays clear.
// Nothing is opened before. Null when the size is not known that way.
std::shared_ptr<Texture> DeferToFirstRead(AssetState& s, const std::string& key, const std::string& name,
                                          const std::shared_ptr<PictureJob>& job) {
    std::optional<Vec2> declared;
    if (s.drawOnDemand) declared = SvgRasterizer::DeclaredSize(*job->bytes);
    if (!declared && !(s.drawOnDemand && job->width > 0 && job->height > 0)) return nullptr;
    if (declared) job->intrinsicSize = *declared;
    if (job->width <= 0 || job->height <= 0) {
        job->width = PixelsFor(declared->x * job->density);
        job->height = PixelsFor(declared->y * job->density);
    }
    auto texture = Texture::Deferred(job->width, job->height, name, [job](std::vector<uint32_t>& px) {
        const RasterCache cache(job->cacheFolder);
        if (auto kept = cache.FindHeader(*job->bytes, job->request);
            kept && kept->width == job->width && kept->height == job->height &&
            cache.ReadPixels(*job->bytes, job->request, px))
            return;
        RunJob(*job);
        if (job->texture && job->texture->Pixels().size() == px.size()) px = job->texture->Pixels();
        else Log::Error("[Assets] cannot draw " + job->file + ": " + job->error);
        job->texture.reset();
    });
    SetRedraw(*texture, *job);
    if (declared) s.pictureSizes[job->file] = *declared;
    s.textures[key] = texture;
    return texture;
}

// Kept whole in the raster cache: `job` gets a texture whose pixels are read
// when first needed, or (pictures loaded in the window are drawn soon) on a
// worker from now on, so that the first frame's pictures are read side by
// side. False when the cache does not hold the picture at this size.
bool ReadFromRasterCache(AssetState& s, const std::string& name, const std::string& request, PictureJob& job) {
    auto kept = RasterCache(s.cacheFolder).FindHeader(*job.bytes, request);
    if (!kept) return false;
    job.intrinsicSize = kept->intrinsicSize;
    const int w = kept->width, h = kept->height;
    std::shared_ptr<PictureJob> read;
    const size_t readBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(uint32_t);
    const auto budget = static_cast<size_t>(static_cast<double>(ReadAheadBytes) * s.density);
    if (!s.drawOnDemand && PicturesReadAhead.load() + readBytes <= budget) {
        read = std::make_shared<PictureJob>();
        read->heldAhead = readBytes;
        PicturesReadAhead += readBytes;
        read->file = job.file;
        read->bytes = job.bytes;
        read->request = request;
        read->width = w;
        read->height = h;
        read->cacheFolder = job.cacheFolder;
        read->readOnly = true;
        StartWorkers(s);
        {
            std::lock_guard lock(s.jobMutex);
            s.queue.push_back(read);
        }
        s.jobAdded.notify_one();
    }
    job.texture = Texture::Deferred(w, h, name, CachedPixels(job, w, h, read));
    return true;
}

// Loads (or finds) the picture `name` at `width` x `height` pixels (0: its own
// size times the density); `request` names that size for the raster cache.
std::shared_ptr<Texture> Picture(const std::string& name, const std::string& request, int width, int height) {
    auto& s = S();
    auto file = PictureFile(name);
    const std::string key = file.string() + "|" + request;
    if (auto it = s.textures.find(key); it != s.textures.end()) return it->second;

    std::shared_ptr<PictureJob> job;
    if (s.pending.count(key)) {
        if (auto texture = TakeReadAhead(s, key, name, job)) return texture;
    } else {
        job = MakeJob(file, name, request, width, height);
        if (auto texture = DeferToFirstRead(s, key, name, job)) return texture;
        if (!ReadFromRasterCache(s, name, request, *job)) RunJob(*job);
    }
    if (!job->texture) throw AssetError(job->error);
    SetRedraw(*job->texture, *job);
    s.pictureSizes[job->file] = job->intrinsicSize;
    s.textures[key] = job->texture;
    job->ReleaseAhead();   // taken: what the texture holds counts no more as read ahead
    return job->texture;
}

std::string DensityRequest() {
    char text[32];
    std::snprintf(text, sizeof text, "own@%.6g", static_cast<double>(S().density));
    return text;
}

} // namespace

void Assets::SetRoot(std::filesystem::path root) {
    // Clearing drops the pictures of the old folder; textures that callers still hold stay alive.
    if (root != S().root) Clear();
    S().root = std::move(root);
}
const std::filesystem::path& Assets::Root() { return S().root; }

void Assets::SetPixelDensity(float density) {
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(density > 0) || density > 8) throw std::invalid_argument("the pixel density must lie in (0, 8]");
    // Rasters made for the old density no longer fit, so they are dropped and made again on the
    // next load.
    if (density != S().density) Clear();
    S().density = density;
}
float Assets::PixelDensity() { return S().density; }

// Counts for jobs made from now on. Existing jobs and textures keep the folder they copied.
void Assets::SetCacheFolder(std::filesystem::path folder) { S().cacheFolder = std::move(folder); }
const std::filesystem::path& Assets::CacheFolder() { return S().cacheFolder; }

std::filesystem::path Assets::Resolve(const std::string& name) {
    if (S().root.empty()) throw AssetError("no asset folder is set, so '" + name + "' cannot be found");
    std::filesystem::path relative(name);
    // Joining an absolute path to the root would replace the root altogether.
    if (relative.has_root_path()) throw AssetError("asset names are relative to the asset folder, not '" + name + "'");
    // Compares whole parts: "a/../b" is refused even though it would stay inside, while "a..b" is
    // an ordinary name.
    for (const auto& part : relative)
        if (part == "..") throw AssetError("asset names stay inside the asset folder, not '" + name + "'");
    // Gives different spellings such as "./a//b" and "a/b" one path, and so one key in the maps.
    return (S().root / relative).lexically_normal();
}

// Zero for both dimensions asks for the picture's own size times the density.
std::shared_ptr<Texture> Assets::LoadTexture(const std::string& name) { return Picture(name, DensityRequest(), 0, 0); }

std::shared_ptr<Sprite> Assets::LoadSprite(const std::string& name) {
    auto& s = S();
    const std::string key = PictureFile(name).string() + "|" + DensityRequest();
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
    auto texture = LoadTexture(name);
    Vec2 size = PictureSize(name);
    texture->SetExactSize(size.x * s.density, size.y * s.density);
    auto sprite = Sprite::FromTexture(texture, size / ReferencePixelsPerUnit, name);
    s.sprites[key] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> Assets::LoadSprite(const std::string& name, Vec2 worldSize) {
    if (!(worldSize.x > 0) || !(worldSize.y > 0))
        throw AssetError("the picture '" + name + "' needs a positive size in world units");
    auto& s = S();
    const float perUnit = ReferencePixelsPerUnit * s.density;
    const int w = PixelsFor(worldSize.x * perUnit), h = PixelsFor(worldSize.y * perUnit);
    const std::string request = std::to_string(w) + "x" + std::to_string(h);
    char sizeText[64];
    std::snprintf(sizeText, sizeof sizeText, "|%.6gx%.6g", static_cast<double>(worldSize.x),
                  static_cast<double>(worldSize.y));
    const std::string key = PictureFile(name).string() + sizeText + "@" + request;
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
    auto texture = Picture(name, request, w, h);
    // Drawn again for another density, it is made for the world size itself, not the rounded texels.
    texture->SetExactSize(worldSize.x * perUnit, worldSize.y * perUnit);
    auto sprite = Sprite::FromTexture(texture, worldSize, name);
    s.sprites[key] = sprite;
    return sprite;
}

// Tries the cheapest source first: the remembered size, the declared one, the raster cache, and
// only then a full parse. It never draws, and remembers whatever it finds.
Vec2 Assets::PictureSize(const std::string& name) {
    auto file = PictureFile(name);
    auto& sizes = S().pictureSizes;
    if (auto it = sizes.find(file.string()); it != sizes.end()) return it->second;
    const std::string bytes = ReadFile(file);
    // The svg element's own width and height, else any raster kept of the picture knows its size.
    if (auto declared = SvgRasterizer::DeclaredSize(bytes)) {
        sizes[file.string()] = *declared;
        return *declared;
    }
    if (auto kept = RasterCache(S().cacheFolder).FindIntrinsicSize(bytes)) {
        sizes[file.string()] = *kept;
        return *kept;
    }
    SvgRasterizer picture(bytes, file.string());
    sizes[file.string()] = picture.IntrinsicSize();
    return picture.IntrinsicSize();
}

// Goes by the extension alone, in any letter case. The picture kind is wider than what can be
// loaded as a texture, since PictureFile accepts only SVG.
AssetKind Assets::KindOf(const std::filesystem::path& file) {
    const std::string ext = Lower(file.extension().string());
    for (const char* e : {".svg", ".png", ".jpg", ".jpeg"})
        if (ext == e) return AssetKind::Picture;
    for (const char* e : {".wav", ".ogg", ".mp3", ".flac"})
        if (ext == e) return AssetKind::Sound;
    for (const char* e : {".properties", ".txt", ".json", ".xml", ".csv", ".yaml", ".yml", ".ini", ".html", ".htm",
                          ".md", ".bytes", ".skel"})
        if (ext == e) return AssetKind::Text;
    return AssetKind::Other;
}

std::vector<AssetFile> Assets::LoadAll(const std::string& resourcePath) {
    std::string path = resourcePath;
    while (!path.empty() && path.back() == '/') path.pop_back();
    // An empty path, or one of slashes only, stands for the whole asset folder.
    const std::filesystem::path target = path.empty() ? S().root : Resolve(path);
    if (S().root.empty()) throw AssetError("no asset folder is set, so '" + resourcePath + "' cannot be found");

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        std::filesystem::recursive_directory_iterator it(target, ec), end;
        if (ec) throw AssetError("cannot read the folder " + target.string() + ": " + ec.message());
        for (; it != end; it.increment(ec)) {
            if (ec) throw AssetError("cannot read the folder " + target.string() + ": " + ec.message());
            // Judged relative to `target`, so a folder asked for by name is listed even if its own
            // name starts with a dot.
            if (it->is_regular_file(ec) && !Hidden(std::filesystem::relative(it->path(), target))) files.push_back(it->path());
        }
    } else if (std::filesystem::is_regular_file(target, ec)) {
        files.push_back(target);
    } else if (std::filesystem::is_directory(target.parent_path(), ec)) {
        // A single file of that name with any extension.
        for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec))
            if (entry.is_regular_file(ec) && entry.path().stem() == target.filename() &&
                !Hidden(entry.path().filename()))
                files.push_back(entry.path());
    }
    // Directory listings come in no fixed order; sorting makes the result the same on every run.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.generic_string() < b.generic_string(); });

    std::vector<AssetFile> out;
    out.reserve(files.size());
    for (const auto& f : files) {
        AssetFile a;
        a.name = f.stem().string();
        // Relative to the asset folder with forward slashes, so it can be handed back as an asset
        // name.
        a.path = std::filesystem::relative(f, S().root.lexically_normal()).generic_string();
        a.kind = KindOf(f);
        a.bytes = ReadFile(f);
        out.push_back(std::move(a));
    }
    // Empty when nothing matched, which is not an error here.
    return out;
}

std::map<std::string, std::string> Assets::ReadFolder(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && path.back() == '/') path.pop_back();
    const std::filesystem::path dir = path.empty() ? S().root : Resolve(path);
    std::map<std::string, std::string> out;
    std::error_code ec;
    // A missing folder gives an empty map instead of an exception.
    if (!std::filesystem::is_directory(dir, ec)) return out;
    // LoadAll's paths count from the asset folder and are made relative to `dir` here: for the
    // folder "a", the file "a/b/c.txt" gets the key "b/c.txt".
    for (auto& file : LoadAll(path + "/"))
        out[std::filesystem::relative(S().root.lexically_normal() / file.path, dir).generic_string()] =
            std::move(file.bytes);
    return out;
}

std::string Assets::ReadBytes(const std::string& name) {
    auto file = Resolve(name);
    std::error_code ec;
    // Refuses a folder or a missing file before any attempt to open it.
    if (!std::filesystem::is_regular_file(file, ec)) throw AssetError("the asset " + file.string() + " does not exist");
    return ReadFile(file);
}

void Assets::ReleaseUnused() {
    auto& s = S();
    // A count of 1 means only this map holds the sprite. Sprites go first, so that textures held
    // by them alone can go in the same call.
    std::erase_if(s.sprites, [](const auto& kv) { return kv.second.use_count() == 1; });
    std::erase_if(s.textures, [](const auto& kv) { return kv.second.use_count() == 1; });
}

// Concerns later loads only; textures already made keep the way they were set up.
void Assets::SetDrawOnDemand(bool onDemand) { S().drawOnDemand = onDemand; }
bool Assets::DrawsOnDemand() { return S().drawOnDemand; }

void Assets::Prefetch(const std::vector<PictureRequest>& pictures) {
    auto& s = S();
    // Pictures drawn on demand are never drawn ahead.
    if (s.drawOnDemand) return;
    std::vector<std::shared_ptr<PictureJob>> jobs;
    for (const auto& p : pictures) {
        try {
            auto file = PictureFile(p.name);
            std::string request = DensityRequest();
            int w = 0, h = 0;
            if (p.worldSize) {
                if (!(p.worldSize->x > 0) || !(p.worldSize->y > 0)) continue;
                const float perUnit = ReferencePixelsPerUnit * s.density;
                w = PixelsFor(p.worldSize->x * perUnit);
                h = PixelsFor(p.worldSize->y * perUnit);
                request = std::to_string(w) + "x" + std::to_string(h);
            }
            const std::string key = file.string() + "|" + request;
            if (s.textures.count(key) || s.pending.count(key)) continue;
            auto job = MakeJob(file, p.name, request, w, h);
            job->ahead = true;
            job->aheadBudget = static_cast<size_t>(static_cast<double>(ReadAheadBytes) * s.density);
            // What the cache keeps at this size is read when loaded, and its
            // pixels when first drawn (one kept at another size, as the
            // browser's shipped rasters, is scaled: that is done ahead).
            if (auto kept = RasterCache(s.cacheFolder).FindHeader(*job->bytes, request);
                kept && (!p.worldSize || (kept->width == w && kept->height == h)))
                continue;
            s.pending[key] = job;
            jobs.push_back(std::move(job));
        } catch (const AssetError&) {
            // Loading the picture reports it.
        }
    }
    if (jobs.empty()) return;
    StartWorkers(s);
    {
        std::lock_guard lock(s.jobMutex);
        for (auto& j : jobs) s.queue.push_back(std::move(j));
    }
    s.jobAdded.notify_all();
}

// Counts jobs that no load has picked up yet, including those already drawn.
size_t Assets::PendingPictureCount() { return S().pending.size(); }

size_t Assets::PixelBytesHeldAhead() { return PicturesReadAhead.load(); }

// Forgets all pictures but keeps the root, density, cache folder and workers.
void Assets::Clear() {
    {
        // Pictures asked for ahead are dropped; those being drawn finish unread.
        std::lock_guard lock(S().jobMutex);
        // A deferred texture still held by a caller may have its job removed here; Await then runs
        // that job itself when the pixels are read.
        S().queue.clear();
    }
    S().pending.clear();
    S().sprites.clear();
    S().textures.clear();
    S().pictureSizes.clear();
}

// Includes deferred textures whose pixels have not been drawn or read yet.
size_t Assets::LoadedPictureCount() { return S().textures.size(); }

} // namespace Engine
