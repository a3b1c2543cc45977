#include "platform/coredata/ContextCore.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>

#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "platform/coredata/StoredValues.h"
#include "platform/foundation/Log.h"

namespace cd {

namespace {
struct ClassRegistry {
  std::mutex m;
  std::map<std::string, ManagedObject::Factory, std::less<>> factories;
};
ClassRegistry& classRegistry() {
  static ClassRegistry r;
  return r;
}
}  // namespace

void ManagedObject::registerClassForEntityName(std::string entityName, Factory factory) {
  auto& r = classRegistry();
  std::lock_guard<std::mutex> lock(r.m);
  if (factory)
    r.factories[std::move(entityName)] = std::move(factory);
  else
    r.factories.erase(entityName);
}

}  // namespace cd

namespace cd::detail {

namespace {

// The contexts whose blocks the current thread runs, directly or for a
// thread that waits for it; their performBlockAndWait runs inline.
struct PerformChain {
  std::vector<const ContextCore*> contexts;
  bool mainWaits = false;
};
thread_local const PerformChain* tlsChain = nullptr;

class ChainScope {
 public:
  explicit ChainScope(const PerformChain* chain) : saved_(tlsChain) { tlsChain = chain; }
  ~ChainScope() { tlsChain = saved_; }
  ChainScope(const ChainScope&) = delete;
  ChainScope& operator=(const ChainScope&) = delete;

 private:
  const PerformChain* saved_;
};

std::atomic<std::uint64_t> gTemporaryNumber{1};

void logError(const std::string& what, const ns::ErrorPtr& error) {
  ns::Log("cd: " + what + (error ? ": " + error->localizedDescription() : std::string()));
}

}  // namespace

const ns::Value& AttributeValues::nil() {
  static const ns::Value none;
  return none;
}

ns::Value& AttributeValues::slot(std::size_t i) {
  if (places_[i]) return kept_[places_[i] - 1];
  // One more at a time: a record sets a few values once, and room for more
  // than it holds would stay with it.
  if (kept_.size() == kept_.capacity()) kept_.reserve(kept_.size() + 1);
  kept_.emplace_back();
  places_[i] = static_cast<std::uint16_t>(kept_.size());
  return kept_.back();
}

void AttributeValues::clear() {
  kept_.clear();
  std::fill(places_, places_ + count_, std::uint16_t{0});
}

void AttributeValues::assign(const std::vector<ns::Value>& all) {
  clear();
  const auto held = static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [](const ns::Value& v) { return !v.isNil(); }));
  if (kept_.capacity() < held) kept_.reserve(held);
  for (std::size_t i = 0; i < count_ && i < all.size(); ++i)
    if (!all[i].isNil()) slot(i) = all[i];
}

std::span<const std::uint64_t> RelatedSerials::serials() const {
  switch (kind_) {
    case Kind::One:
      return {&one_, 1};
    case Kind::Many:
      return {many_->data(), many_->size()};
    default:
      return {};
  }
}

void RelatedSerials::forget() {
  if (kind_ == Kind::Many) delete many_;
  kind_ = Kind::Unknown;
}

void RelatedSerials::assign(std::vector<std::uint64_t>&& serials) {
  forget();
  if (serials.empty()) {
    kind_ = Kind::None;
  } else if (serials.size() == 1) {
    setOne(serials.front());
  } else {
    many_ = new std::vector<std::uint64_t>(std::move(serials));
    kind_ = Kind::Many;
  }
}

void RelatedSerials::setOne(std::uint64_t serial) {
  forget();
  one_ = serial;
  kind_ = Kind::One;
}

void RelatedSerials::add(std::uint64_t serial) {
  switch (kind_) {
    case Kind::Unknown:
      return;
    case Kind::None:
      setOne(serial);
      return;
    case Kind::One:
      assign({one_, serial});
      return;
    case Kind::Many:
      many_->push_back(serial);
      return;
  }
}

void RelatedSerials::remove(std::uint64_t serial) {
  if (kind_ == Kind::One && one_ == serial) {
    kind_ = Kind::None;
  } else if (kind_ == Kind::Many) {
    std::erase(*many_, serial);
    if (many_->size() < 2) {
      std::vector<std::uint64_t> rest = std::move(*many_);
      assign(std::move(rest));
    }
  }
}

bool ObjectState::hasStoredChanges() const {
  const auto values = valueChanged(), keys = linkChanged();
  return std::find(values.begin(), values.end(), 1) != values.end() ||
         std::find(keys.begin(), keys.end(), 1) != keys.end();
}

void ObjectState::forgetRelated() const {
  for (std::size_t i = 0; i < entity->otherSideCount(); ++i) related_[i].forget();
}

void ObjectState::makeSlots() {
  static_assert(std::is_trivially_copyable_v<Link> && alignof(Link) >= alignof(std::int64_t));
  // Zeroed bytes are cleared flags, no keys, empty links and nil values.
  const std::size_t attributes = entity->attributes().size(), keys = entity->keyHoldingCount();
  const std::size_t flags = linkBytes() + attributes + keys;
  const std::size_t placesAt = flags + flags % alignof(std::uint16_t);
  slots_ = std::make_unique<std::byte[]>(placesAt + attributes * sizeof(std::uint16_t));
  values.bind(reinterpret_cast<std::uint16_t*>(slots_.get() + placesAt), attributes);
  if (entity->otherSideCount()) related_ = std::make_unique<RelatedSerials[]>(entity->otherSideCount());
}

ContextCore::ContextCore(ConcurrencyType type, std::weak_ptr<ManagedObjectContext> owner)
    : type(type), owner(std::move(owner)) {
  if (type == ConcurrencyType::PrivateQueue) queue = ns::DispatchQueue::serial("cd.context.private");
}

std::shared_ptr<SQLiteStore> ContextCore::store() const {
  return coordinator ? coordinator->sqliteStore() : nullptr;
}

const ManagedObjectModel* ContextCore::model() const {
  return coordinator ? coordinator->managedObjectModel().get() : nullptr;
}

std::string ContextCore::storeIdentifier() const {
  auto s = store();
  return s ? s->identifier() : std::string();
}

// ------------------------------------------------------------------ queues

bool ContextCore::runsHere() const {
  if (tlsChain)
    for (const ContextCore* c : tlsChain->contexts)
      if (c == this) return true;
  if (type == ConcurrencyType::MainQueue) return ns::isMainThread() || (tlsChain && tlsChain->mainWaits);
  return false;
}

void ContextCore::performAndWait(const std::function<void()>& block) {
  if (runsHere()) {
    block();
    return;
  }
  PerformChain chain;
  if (tlsChain) chain = *tlsChain;
  if (ns::isMainThread()) chain.mainWaits = true;
  chain.contexts.push_back(this);
  auto keep = shared_from_this();
  auto run = [&] {
    ChainScope scope(&chain);
    block();
  };
  if (type == ConcurrencyType::MainQueue)
    ns::DispatchQueue::main()->sync(run);
  else
    queue->sync(run);
}

void ContextCore::perform(std::function<void()> block) {
  auto self = shared_from_this();
  auto run = [self, block = std::move(block)] {
    PerformChain chain;
    chain.contexts.push_back(self.get());
    ChainScope scope(&chain);
    block();
  };
  if (type == ConcurrencyType::MainQueue)
    ns::DispatchQueue::main()->async(std::move(run));
  else
    queue->async(std::move(run));
}

// ------------------------------------------------------------------ registry

void RecordTable::add(std::uint64_t serial, std::shared_ptr<ManagedObject> object) {
  auto& page = pages_[serial / kPage];
  if (!page) page = std::make_unique<Page>();
  auto& at = page->slots[serial % kPage];
  if (!at) ++page->held;
  at = std::move(object);
}

void RecordTable::erase(std::uint64_t serial) {
  auto it = pages_.find(serial / kPage);
  if (it == pages_.end()) return;
  std::shared_ptr<ManagedObject> leaving = std::move(it->second->slots[serial % kPage]);
  if (!leaving) return;
  if (--it->second->held == 0) pages_.erase(it);
}

void RecordTable::clear() {
  auto leaving = std::move(pages_);
  pages_.clear();
}


ManagedObject* ContextCore::get(std::uint64_t serial) const {
  return objects_.find(serial);
}

ManagedObject* ContextCore::findStored(const EntityDescription& entity, std::int64_t pk) const {
  if (pk == 0) return nullptr;
  auto it = byKey_.find({entity.index(), pk});
  return it == byKey_.end() ? nullptr : get(it->second);
}

std::shared_ptr<ManagedObject> ContextCore::makeInstance(const EntityDescription& entity) {
  ManagedObject::Factory factory;
  {
    auto& r = classRegistry();
    std::lock_guard<std::mutex> lock(r.m);
    auto it = r.factories.find(entity.name());
    if (it != r.factories.end()) factory = it->second;
  }
  std::shared_ptr<ManagedObject> object = factory ? factory() : nullptr;
  if (!object) object = std::make_shared<ManagedObject>();
  if (object->core_) throw std::logic_error("the factory of " + entity.name() + " returned a record in use");
  object->core_ = shared_from_this();
  ObjectState& st = *object->state_;
  st.entity = &entity;
  st.serial = nextSerial_++;
  st.registered = true;
  st.makeSlots();
  objects_.add(st.serial, object);
  return object;
}

ManagedObject* ContextCore::registerStored(const EntityDescription& entity, std::int64_t pk) {
  if (ManagedObject* o = findStored(entity, pk)) return o;
  auto object = makeInstance(entity);
  ObjectState& st = *object->state_;
  st.pk = pk;
  st.fault = true;
  byKey_[{entity.index(), pk}] = st.serial;
  return object.get();
}

void ContextCore::unregister(ManagedObject* o) {
  ObjectState& st = *o->state_;
  if (!st.registered) return;
  st.registered = false;
  std::uint64_t serial = st.serial;
  inserted_.erase(serial);
  updated_.erase(serial);
  deleted_.erase(serial);
  auto c = changed_.find(st.entity);
  if (c != changed_.end()) c->second.erase(serial);
  if (st.pk) byKey_.erase({st.entity->index(), st.pk});
  objects_.erase(serial);  // may free the record: nothing touches o after this
}

void ContextCore::forgetAll() {
  objects_.forEach([](const std::shared_ptr<ManagedObject>& object) { object->state_->registered = false; });
  objects_.clear();
  byKey_.clear();
  inserted_.clear();
  updated_.clear();
  deleted_.clear();
  changed_.clear();
}

std::vector<std::shared_ptr<ManagedObject>> ContextCore::objectsIn(const std::set<std::uint64_t>& serials) const {
  std::vector<std::shared_ptr<ManagedObject>> out;
  for (std::uint64_t s : serials) {
    if (auto object = objects_.findShared(s)) out.push_back(std::move(object));
  }
  return out;
}

std::vector<std::shared_ptr<ManagedObject>> ContextCore::registered() const {
  std::vector<std::shared_ptr<ManagedObject>> out;
  objects_.forEach([&](const std::shared_ptr<ManagedObject>& object) { out.push_back(object); });
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->state_->serial < b->state_->serial; });
  return out;
}

// ------------------------------------------------------------------ rows

bool ContextCore::ensureLoaded(ManagedObject* o) {
  ObjectState& st = *o->state_;
  if (!st.fault) return !st.missing;
  auto s = store();
  if (!s) return false;
  std::vector<StoredRow> rows;
  ns::ErrorPtr error;
  if (!s->loadRows(*st.entity, {st.pk}, rows, &error)) {
    logError("cannot read " + st.entity->name(), error);
    return false;
  }
  if (rows.empty()) {
    st.fault = false;
    st.missing = true;
    st.forgetRelated();
    return false;
  }
  applyRow(o, rows.front(), true);
  return true;
}

void ContextCore::applyRow(ManagedObject* o, const StoredRow& row, bool keepLocalChanges) {
  ObjectState& st = *o->state_;
  bool wasFault = st.fault;
  st.fault = false;
  st.missing = false;
  st.version = row.version;
  st.forgetCommitted();
  const auto valueChanged = st.valueChanged();
  if (wasFault) {
    // Nothing was set on a fault: its values are the row's, with room for
    // those it holds only.
    st.values.assign(row.attributes);
    std::fill(valueChanged.begin(), valueChanged.end(), 0);
  } else {
    for (std::size_t i = 0; i < st.values.size(); ++i) {
      if (!keepLocalChanges || !valueChanged[i]) {
        // A row read again mostly holds what the record has: a copy of an
        // equal value would only churn the heap (a folder's thousands).
        const ns::Value& kept = st.values[i];
        if (kept.type() != row.attributes[i].type() || !(kept == row.attributes[i])) st.values.set(i, row.attributes[i]);
        valueChanged[i] = 0;
      } else {
        // A change kept over the row: the row is what it goes back to.
        st.keepCommitted(i, row.attributes[i]);
      }
    }
  }
  const auto links = st.links();
  const auto committedLinks = st.committedLinks();
  const auto linkChanged = st.linkChanged();
  for (const auto& r : st.entity->relationships()) {
    if (!r->storesForeignKey()) continue;
    std::size_t i = r->sideIndex();
    std::int64_t stored = row.links[r->index()];
    committedLinks[i] = stored;
    if (wasFault) {
      links[i] = Link{stored, 0};
      linkChanged[i] = 0;
      continue;
    }
    if (keepLocalChanges && linkChanged[i]) continue;
    const Link current = links[i];
    bool same = current.serial ? (get(current.serial) && linkKey(current) == stored) : current.pk == stored;
    if (!same) {
      invalidateInverse(findLinked(current, *r), *r);
      links[i] = Link{stored, 0};
      invalidateInverse(findStored(*r->destinationEntity(), stored), *r);
    }
    linkChanged[i] = 0;
  }
  if (!keepLocalChanges) st.touched = false;
  // What other records point at it is known as long as nobody else wrote to
  // the store (followStore); a record read afresh or reset works it out again.
  if (wasFault || !keepLocalChanges) st.forgetRelated();
  settle(o);
}

ManagedObject* ContextCore::materialize(const EntityDescription& entity, const StoredRow& row) {
  ManagedObject* o = registerStored(entity, row.pk);
  applyRow(o, row, true);
  return o;
}

void ContextCore::loadMissing(const EntityDescription& entity, const std::vector<std::int64_t>& keys) {
  std::vector<std::int64_t> wanted;
  for (std::int64_t k : keys) {
    ManagedObject* o = findStored(entity, k);
    if (!o || o->state_->fault) wanted.push_back(k);
  }
  auto s = store();
  if (wanted.empty() || !s) return;
  std::vector<StoredRow> rows;
  ns::ErrorPtr error;
  if (!s->loadRows(entity, wanted, rows, &error)) {
    logError("cannot read " + entity.name(), error);
    return;
  }
  for (const auto& row : rows) materialize(entity, row);
}

// ------------------------------------------------------------------ links

std::int64_t ContextCore::linkKey(const Link& link) const {
  if (link.serial) {
    ManagedObject* o = get(link.serial);
    return o ? o->state_->pk : 0;
  }
  return link.pk;
}

bool ContextCore::linkPointsAt(const Link& link, const ManagedObject* target) const {
  if (!target) return link.serial ? get(link.serial) == nullptr : link.pk == 0;
  if (link.serial) return link.serial == target->state_->serial;
  return link.pk != 0 && link.pk == target->state_->pk;
}

ManagedObject* ContextCore::findLinked(const Link& link, const RelationshipDescription& r) const {
  if (link.serial) return get(link.serial);
  return findStored(*r.destinationEntity(), link.pk);
}

ManagedObject* ContextCore::resolve(ManagedObject* o, const RelationshipDescription& r) {
  Link& link = o->state_->link(r);
  if (link.serial) return get(link.serial);
  if (!link.pk) return nullptr;
  ManagedObject* target = registerStored(*r.destinationEntity(), link.pk);
  link.serial = target->state_->serial;
  return target;
}

std::span<const std::uint64_t> ContextCore::related(ManagedObject* o, const RelationshipDescription& r) {
  ObjectState& st = *o->state_;
  auto& cache = st.related(r);
  if (cache.known()) return cache.serials();
  std::vector<std::int64_t> keys;
  if (st.pk) {
    ns::ErrorPtr error;
    auto s = store();
    if (s && !s->relatedKeys(*r.inverseRelationship(), st.pk, keys, &error)) logError("cannot read " + r.name(), error);
  }
  return fillRelated(o, r, keys);
}

std::span<const std::uint64_t> ContextCore::fillRelated(ManagedObject* o, const RelationshipDescription& r,
                                                        const std::vector<std::int64_t>& storedKeys) {
  ObjectState& st = *o->state_;
  auto& cache = st.related(r);
  const RelationshipDescription& inverse = *r.inverseRelationship();
  const EntityDescription& dest = *r.destinationEntity();
  std::vector<std::uint64_t> out;
  std::unordered_set<std::uint64_t> seen;
  for (std::int64_t k : storedKeys) {
    ManagedObject* other = findStored(dest, k);
    if (other) {
      const ObjectState& os = *other->state_;
      if (os.deleted) continue;
      if (!os.fault && os.linkChanged()[inverse.sideIndex()] && !linkPointsAt(os.link(inverse), o)) continue;
    } else {
      other = registerStored(dest, k);
    }
    out.push_back(other->state_->serial);
    seen.insert(other->state_->serial);
  }
  auto c = changed_.find(&dest);
  if (c != changed_.end()) {
    for (std::uint64_t serial : c->second) {
      ManagedObject* other = get(serial);
      if (!other || seen.count(serial)) continue;
      const ObjectState& os = *other->state_;
      if (os.deleted || os.fault || !os.linkChanged()[inverse.sideIndex()]) continue;
      if (linkPointsAt(os.link(inverse), o)) out.push_back(serial);
    }
  }
  cache.assign(std::move(out));
  return cache.serials();
}

void ContextCore::prefetch(const std::vector<std::shared_ptr<ManagedObject>>& objects,
                           const std::vector<std::string>& keys) {
  followStore();
  std::vector<ManagedObject*> members;
  members.reserve(objects.size());
  for (const auto& object : objects) {
    if (!object || !object->state_ || !object->state_->registered) continue;
    if (get(object->state_->serial) != object.get()) continue;  // another context's
    members.push_back(object.get());
  }
  prefetchPaths(members, std::vector<std::string_view>(keys.begin(), keys.end()));
}

void ContextCore::prefetchPaths(const std::vector<ManagedObject*>& objects, const std::vector<std::string_view>& paths) {
  // By entity, since a relationship belongs to one.
  std::map<const EntityDescription*, std::vector<ManagedObject*>> byEntity;
  for (ManagedObject* o : objects) byEntity[o->state_->entity].push_back(o);
  for (auto& [entity, members] : byEntity) {
    std::vector<std::int64_t> faults;
    for (ManagedObject* o : members)
      if (o->state_->fault && o->state_->pk) faults.push_back(o->state_->pk);
    loadMissing(*entity, faults);
    // Each first step once, then the rest of the paths from where it leads.
    std::map<std::string_view, std::vector<std::string_view>> rests;
    for (std::string_view path : paths) {
      const auto dot = path.find('.');
      auto& rest = rests[path.substr(0, dot)];
      if (dot != std::string_view::npos) rest.push_back(path.substr(dot + 1));
    }
    for (const auto& [key, rest] : rests) {
      const RelationshipDescription* r = entity->relationshipNamed(key);
      if (!r) continue;
      prefetchRelationship(members, *r);
      if (rest.empty()) continue;
      std::vector<ManagedObject*> reached;
      for (ManagedObject* o : members) {
        if (o->state_->missing) continue;
        if (r->storesForeignKey()) {
          if (ManagedObject* t = resolve(o, *r)) reached.push_back(t);
        } else {
          for (std::uint64_t serial : related(o, *r))
            if (ManagedObject* t = get(serial)) reached.push_back(t);
        }
      }
      std::erase_if(reached, [](ManagedObject* t) { return t->state_->missing; });
      std::sort(reached.begin(), reached.end());
      reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
      prefetchPaths(reached, rest);
    }
  }
}

void ContextCore::prefetchRelationship(const std::vector<ManagedObject*>& objects, const RelationshipDescription& r) {
  auto s = store();
  if (!s) return;
  const EntityDescription& dest = *r.destinationEntity();
  if (r.storesForeignKey()) {
    std::vector<std::int64_t> keys;
    for (ManagedObject* o : objects) {
      const ObjectState& st = *o->state_;
      if (st.missing) continue;
      const Link& link = st.link(r);
      if (!link.serial && link.pk) keys.push_back(link.pk);
    }
    loadMissing(dest, keys);
    return;
  }
  if (!r.inverseRelationship()) return;
  const RelationshipDescription& inverse = *r.inverseRelationship();
  std::vector<std::int64_t> targets;
  for (ManagedObject* o : objects) {
    const ObjectState& st = *o->state_;
    if (st.pk && !st.missing && !st.related(r).known()) targets.push_back(st.pk);
  }
  if (targets.empty()) return;
  std::vector<StoredRow> rows;
  ns::ErrorPtr error;
  if (!s->rowsLinkedTo(inverse, targets, rows, &error)) {
    // Each record then reads its own when it is first asked.
    logError("cannot read " + r.name(), error);
    return;
  }
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> keysByTarget;
  for (const auto& row : rows) {
    ManagedObject* existing = findStored(dest, row.pk);
    if (!existing || existing->state_->fault) materialize(dest, row);
    keysByTarget[row.links[inverse.index()]].push_back(row.pk);
  }
  static const std::vector<std::int64_t> kNone;
  for (ManagedObject* o : objects) {
    const ObjectState& st = *o->state_;
    if (!st.pk || st.missing || st.related(r).known()) continue;
    auto it = keysByTarget.find(st.pk);
    fillRelated(o, r, it == keysByTarget.end() ? kNone : it->second);
  }
}

ManagedObject* ContextCore::toOneTarget(ManagedObject* o, const RelationshipDescription& r) {
  ensureLoaded(o);
  if (r.storesForeignKey()) return resolve(o, r);
  for (std::uint64_t s : related(o, r))
    if (ManagedObject* t = get(s)) return t;
  return nullptr;
}

std::vector<ManagedObject*> ContextCore::targetsOf(ManagedObject* o, const RelationshipDescription& r) {
  std::vector<ManagedObject*> out;
  if (r.storesForeignKey()) {
    ensureLoaded(o);
    if (ManagedObject* t = resolve(o, r)) out.push_back(t);
    return out;
  }
  for (std::uint64_t s : related(o, r))
    if (ManagedObject* t = get(s)) out.push_back(t);
  return out;
}

void ContextCore::invalidateInverse(ManagedObject* target, const RelationshipDescription& r) {
  if (target && r.inverseRelationship()) target->state_->related(*r.inverseRelationship()).forget();
}

void ContextCore::settle(ManagedObject* o) {
  ObjectState& st = *o->state_;
  if (!st.registered || st.inserted || st.deleted) return;
  if (st.touched || st.hasStoredChanges()) {
    updated_.insert(st.serial);
    changed_[st.entity].insert(st.serial);
  } else {
    updated_.erase(st.serial);
    auto c = changed_.find(st.entity);
    if (c != changed_.end()) c->second.erase(st.serial);
  }
}

void ContextCore::markUpdated(ManagedObject* o) { settle(o); }

void ContextCore::touch(ManagedObject* o) {
  if (!o) return;
  ObjectState& st = *o->state_;
  if (st.inserted || st.deleted || !st.registered) return;
  st.touched = true;
  settle(o);
}

void ContextCore::setLink(ManagedObject* o, const RelationshipDescription& r, ManagedObject* target) {
  ObjectState& st = *o->state_;
  std::size_t i = r.sideIndex();
  if (linkPointsAt(st.link(r), target)) return;
  const RelationshipDescription* inverse = r.inverseRelationship();
  ManagedObject* old = findLinked(st.link(r), r);
  if (target && inverse && !inverse->isToMany()) {
    // One to one: the target's present partner lets go of it.
    const auto known = related(target, *inverse);
    const std::vector<std::uint64_t> partners(known.begin(), known.end());
    for (std::uint64_t p : partners) {
      ManagedObject* partner = get(p);
      if (!partner || partner == o) continue;
      ensureLoaded(partner);
      partner->state_->links()[i] = Link();
      partner->state_->linkChanged()[i] = 1;
      markUpdated(partner);
    }
  }
  st.links()[i] = target ? Link{target->state_->pk, target->state_->serial} : Link();
  st.linkChanged()[i] = 1;
  markUpdated(o);
  if (inverse) {
    // Known inverses follow at once, so that building a tree never has to
    // work them out again.
    const std::uint64_t serial = st.serial;
    if (old) {
      old->state_->related(*inverse).remove(serial);
      touch(old);
    }
    if (target) {
      // The link did not point at the target, so its other side cannot hold
      // the record yet: no search through a folder of thousands.
      if (auto& cache = target->state_->related(*inverse); cache.known()) {
        if (!inverse->isToMany())
          cache.setOne(serial);
        else
          cache.add(serial);
      }
      touch(target);
    }
  }
}

void ContextCore::setToOneRelation(ManagedObject* o, const RelationshipDescription& r, ManagedObject* target) {
  if (r.storesForeignKey()) {
    ensureLoaded(o);
    setLink(o, r, target);
    return;
  }
  const RelationshipDescription& inverse = *r.inverseRelationship();
  const auto known = related(o, r);
  const std::vector<std::uint64_t> partners(known.begin(), known.end());
  for (std::uint64_t p : partners) {
    ManagedObject* partner = get(p);
    if (!partner || partner == target) continue;
    ensureLoaded(partner);
    setLink(partner, inverse, nullptr);
  }
  if (target) {
    ensureLoaded(target);
    setLink(target, inverse, o);
  }
}

void ContextCore::dropCaches() {
  objects_.forEach([](const std::shared_ptr<ManagedObject>& object) { object->state_->forgetRelated(); });
}

void ContextCore::followStore() {
  auto s = store();
  if (!s) return;
  const std::uint64_t stamp = s->contentStamp();
  if (storeStamp_ == stamp) return;
  dropCaches();
  storeStamp_ = stamp;
}

// ------------------------------------------------------------------ record access

const AttributeDescription& ContextCore::attributeNamed(ManagedObject* o, std::string_view key) const {
  const EntityDescription& e = *o->state_->entity;
  if (const AttributeDescription* a = e.attributeNamed(key)) return *a;
  if (e.relationshipNamed(key))
    throw std::invalid_argument(std::string(key) + " of " + e.name() + " is a relationship: use objectForKey");
  throw std::invalid_argument(e.name() + " has no attribute \"" + std::string(key) + "\"");
}

const RelationshipDescription& ContextCore::relationshipNamed(ManagedObject* o, std::string_view key,
                                                              bool toMany) const {
  const EntityDescription& e = *o->state_->entity;
  const RelationshipDescription* r = e.relationshipNamed(key);
  if (!r) throw std::invalid_argument(e.name() + " has no relationship \"" + std::string(key) + "\"");
  if (r->isToMany() != toMany)
    throw std::invalid_argument(e.name() + "." + std::string(key) + (toMany ? " is to-one" : " is to-many"));
  return *r;
}

ManagedObject* ContextCore::checkedMember(const std::shared_ptr<ManagedObject>& target,
                                          const RelationshipDescription& r) const {
  if (!target) return nullptr;
  if (target->core_.get() != this || !target->state_->registered)
    throw std::invalid_argument("a record of another context cannot be linked to " + r.name());
  if (target->state_->entity != r.destinationEntity())
    throw std::invalid_argument(r.name() + " holds " + r.destinationEntityName() + " records, not " +
                                target->state_->entity->name());
  return target.get();
}

bool ContextCore::writable(ManagedObject* o) const {
  if (o->state_->registered) return true;
  ns::Log("cd: a change to a " + o->state_->entity->name() + " record that no longer belongs to a context was ignored");
  return false;
}

ManagedObjectID ContextCore::objectIDOf(const ObjectState& st) const {
  if (st.pk == 0) return ManagedObjectID::temporary(st.entity->name(), st.temporary);
  return ManagedObjectID::permanent(storeIdentifier(), st.entity->name(), st.pk);
}

const ns::Value& ContextCore::value(ManagedObject* o, std::string_view key) {
  const AttributeDescription& a = attributeNamed(o, key);
  if (o->state_->registered) ensureLoaded(o);
  return o->state_->values[a.index()];
}

void ContextCore::setValue(ManagedObject* o, ns::Value v, std::string_view key) {
  const AttributeDescription& a = attributeNamed(o, key);
  ns::Value kept = valueForAttribute(a, std::move(v));
  if (!writable(o)) return;
  ensureLoaded(o);
  ObjectState& st = *o->state_;
  const ns::Value& now = st.values[a.index()];
  if (now.type() == kept.type() && now == kept) return;
  // The stored value is kept apart when it first changes.
  if (!st.inserted && !st.valueChanged()[a.index()])
    st.keepCommitted(a.index(), now);
  st.values.slot(a.index()) = std::move(kept);
  st.valueChanged()[a.index()] = 1;
  markUpdated(o);
}

std::shared_ptr<ManagedObject> ContextCore::toOne(ManagedObject* o, std::string_view key) {
  const RelationshipDescription& r = relationshipNamed(o, key, false);
  if (!o->state_->registered) return nullptr;
  ManagedObject* t = toOneTarget(o, r);
  return t ? t->shared_from_this() : nullptr;
}

std::vector<std::shared_ptr<ManagedObject>> ContextCore::toMany(ManagedObject* o, std::string_view key) {
  const RelationshipDescription& r = relationshipNamed(o, key, true);
  std::vector<std::shared_ptr<ManagedObject>> out;
  if (!o->state_->registered) return out;
  for (ManagedObject* t : targetsOf(o, r)) out.push_back(t->shared_from_this());
  return out;
}

void ContextCore::setToOne(ManagedObject* o, const std::shared_ptr<ManagedObject>& target, std::string_view key) {
  const RelationshipDescription& r = relationshipNamed(o, key, false);
  ManagedObject* t = checkedMember(target, r);
  if (!writable(o)) return;
  setToOneRelation(o, r, t);
}

void ContextCore::addToMany(ManagedObject* o, const std::shared_ptr<ManagedObject>& target, std::string_view key) {
  const RelationshipDescription& r = relationshipNamed(o, key, true);
  ManagedObject* t = checkedMember(target, r);
  if (!t || !writable(o)) return;
  ensureLoaded(t);
  setLink(t, *r.inverseRelationship(), o);
}

void ContextCore::removeToMany(ManagedObject* o, const std::shared_ptr<ManagedObject>& target, std::string_view key) {
  const RelationshipDescription& r = relationshipNamed(o, key, true);
  ManagedObject* t = checkedMember(target, r);
  if (!t || !writable(o)) return;
  ensureLoaded(t);
  const RelationshipDescription& inverse = *r.inverseRelationship();
  if (linkPointsAt(t->state_->link(inverse), o)) setLink(t, inverse, nullptr);
}

void ContextCore::setToMany(ManagedObject* o, const std::vector<std::shared_ptr<ManagedObject>>& targets,
                            std::string_view key) {
  const RelationshipDescription& r = relationshipNamed(o, key, true);
  std::vector<ManagedObject*> wanted;
  for (const auto& t : targets)
    if (ManagedObject* m = checkedMember(t, r)) wanted.push_back(m);
  if (!writable(o)) return;
  const RelationshipDescription& inverse = *r.inverseRelationship();
  for (ManagedObject* current : targetsOf(o, r)) {
    if (std::find(wanted.begin(), wanted.end(), current) != wanted.end()) continue;
    ensureLoaded(current);
    setLink(current, inverse, nullptr);
  }
  for (ManagedObject* t : wanted) {
    ensureLoaded(t);
    setLink(t, inverse, o);
  }
}

// ------------------------------------------------------------------ insert, delete

std::shared_ptr<ManagedObject> ContextCore::insertNew(std::string_view entityName) {
  const ManagedObjectModel* m = model();
  if (!m) throw std::logic_error("a context without a coordinator has no model to insert " + std::string(entityName));
  const EntityDescription* e = m->entityNamed(entityName);
  if (!e) throw std::invalid_argument("the model has no entity " + std::string(entityName));
  auto object = makeInstance(*e);
  ObjectState& st = *object->state_;
  st.temporary = gTemporaryNumber++;
  st.inserted = true;
  for (const auto& a : e->attributes()) {
    // Most attributes have no default: their slot is nil already.
    if (a->defaultValue().isNilOrNull()) continue;
    st.values.slot(a->index()) = valueForAttribute(*a, a->defaultValue());
    st.valueChanged()[a->index()] = st.values[a->index()].isNil() ? 0 : 1;
  }
  // Nothing points at a new record yet.
  for (const auto& r : e->relationships())
    if (!r->storesForeignKey()) st.related(*r).assign({});
  // The newest serial goes last.
  inserted_.emplace_hint(inserted_.end(), st.serial);
  auto& changed = changed_[e];
  changed.emplace_hint(changed.end(), st.serial);
  return object;
}

void ContextCore::deleteObject(ManagedObject* o) {
  // An unsaved record goes from the context as soon as it is deleted, and
  // the records around it still read it while the cascade goes on: every
  // record of the delete stays alive until the whole delete is done.
  std::vector<std::shared_ptr<ManagedObject>> held;
  deleteWithCascades(o, held);
}

void ContextCore::deleteWithCascades(ManagedObject* o, std::vector<std::shared_ptr<ManagedObject>>& held) {
  if (!o || o->core_.get() != this) return;
  ObjectState& st = *o->state_;
  if (!st.registered || st.deleted) return;
  held.push_back(o->shared_from_this());
  ensureLoaded(o);
  st.deleted = true;
  if (st.inserted) {
    inserted_.erase(st.serial);
  } else {
    updated_.erase(st.serial);
    deleted_.insert(st.serial);
  }
  changed_[st.entity].insert(st.serial);
  for (const auto& r : st.entity->relationships()) {
    std::vector<ManagedObject*> targets = targetsOf(o, *r);
    const RelationshipDescription* inverse = r->inverseRelationship();
    for (ManagedObject* t : targets) {
      switch (r->deleteRule()) {
        case DeleteRule::Cascade:
          deleteWithCascades(t, held);
          break;
        case DeleteRule::Nullify:
          if (!inverse) break;
          if (r->storesForeignKey()) {
            touch(t);
          } else if (!t->state_->deleted) {
            ensureLoaded(t);
            if (linkPointsAt(t->state_->link(*inverse), o)) setLink(t, *inverse, nullptr);
          }
          break;
        case DeleteRule::Deny:
        case DeleteRule::NoAction:
          break;
      }
      // The deleted record no longer counts on the other side.
      if (r->storesForeignKey()) invalidateInverse(t, *r);
    }
  }
  // An unsaved record simply goes.
  if (st.inserted) unregister(o);
}

// ------------------------------------------------------------------ evaluation

ContextCore::PathValue ContextCore::valueAt(ManagedObject* root, const ResolvedPath& path) {
  static const ns::Value nil;
  ManagedObject* o = root;
  for (const RelationshipDescription* step : path.steps) {
    o = toOneTarget(o, *step);
    if (!o) return {&nil};
  }
  if (path.attribute) {
    ensureLoaded(o);
    return {&o->state_->values[path.attribute->index()]};
  }
  return {&nil, toOneTarget(o, *path.relationship)};
}

std::optional<bool> ContextCore::evaluate(const Condition& c, ManagedObject* root) {
  switch (c.kind) {
    case Condition::Kind::True:
      return true;
    case Condition::Kind::False:
      return false;
    case Condition::Kind::And: {
      bool unknown = false;
      for (const auto& child : c.children) {
        auto v = evaluate(child, root);
        if (v && !*v) return false;
        if (!v) unknown = true;
      }
      if (unknown) return std::nullopt;
      return true;
    }
    case Condition::Kind::Or: {
      bool unknown = false;
      for (const auto& child : c.children) {
        auto v = evaluate(child, root);
        if (v && *v) return true;
        if (!v) unknown = true;
      }
      if (unknown) return std::nullopt;
      return false;
    }
    case Condition::Kind::Not: {
      auto v = evaluate(c.children.front(), root);
      if (!v) return std::nullopt;
      return !*v;
    }
    case Condition::Kind::Compare:
      break;
  }
  PathValue left = valueAt(root, c.lhs);
  if (c.lhs.relationship) {
    bool equal = c.right == Condition::Right::Object ? (left.object && objectIDOf(*left.object->state_) == c.object)
                                                     : left.object == nullptr;
    return c.op == ComparisonOperator::EqualTo ? equal : !equal;
  }
  Collation collation = c.caseInsensitive && c.lhs.attribute->attributeType() == AttributeType::String
                            ? Collation::CaseFold
                            : Collation::Binary;
  const ns::Value& l = *left.value;
  if (c.op == ComparisonOperator::In) {
    if (c.constants.empty()) return false;
    if (l.isNilOrNull()) return std::nullopt;
    for (const auto& v : c.constants) {
      auto cmp = compareStored(l, v, collation);
      if (cmp && *cmp == 0) return true;
    }
    return false;
  }
  const ns::Value& r = c.right == Condition::Right::Path ? *valueAt(root, c.rhs).value : c.constant;
  switch (c.op) {
    case ComparisonOperator::EqualTo:
    case ComparisonOperator::NotEqualTo: {
      bool equal;
      if (l.isNilOrNull() || r.isNilOrNull())
        equal = l.isNilOrNull() && r.isNilOrNull();
      else
        equal = *compareStored(l, r, collation) == 0;
      return c.op == ComparisonOperator::EqualTo ? equal : !equal;
    }
    case ComparisonOperator::LessThan:
    case ComparisonOperator::LessThanOrEqualTo:
    case ComparisonOperator::GreaterThan:
    case ComparisonOperator::GreaterThanOrEqualTo: {
      auto cmp = compareStored(l, r, collation);
      if (!cmp) return std::nullopt;
      switch (c.op) {
        case ComparisonOperator::LessThan:
          return *cmp < 0;
        case ComparisonOperator::LessThanOrEqualTo:
          return *cmp <= 0;
        case ComparisonOperator::GreaterThan:
          return *cmp > 0;
        default:
          return *cmp >= 0;
      }
    }
    case ComparisonOperator::BeginsWith:
    case ComparisonOperator::EndsWith:
    case ComparisonOperator::Contains: {
      if (l.isNilOrNull() || r.isNilOrNull()) return std::nullopt;
      auto op = c.op == ComparisonOperator::BeginsWith ? TextOperation::BeginsWith
                : c.op == ComparisonOperator::EndsWith ? TextOperation::EndsWith
                                                        : TextOperation::Contains;
      return matchText(op, c.caseInsensitive, l.stringValue(), r.stringValue());
    }
    case ComparisonOperator::In:
      break;
  }
  return std::nullopt;
}

// ------------------------------------------------------------------ fetch

bool ContextCore::fetchObjects(const FetchRequest& request, bool countOnly, std::vector<ManagedObject*>& out,
                               std::size_t& count, ns::ErrorPtr* error) {
  auto s = store();
  const ManagedObjectModel* m = model();
  if (!s || !m) {
    if (error) *error = makeError(NoStoreError, "the context has no store to fetch from");
    return false;
  }
  const EntityDescription* entity = m->entityNamed(request.entityName());
  if (!entity) {
    if (error) *error = makeError(InvalidFetchError, "the model has no entity \"" + request.entityName() + "\"");
    return false;
  }
  followStore();
  CompiledQuery q;
  if (!compileQuery(*entity, request.predicate(), request.sortDescriptors(), s->identifier(), q, error)) return false;

  bool pending = false;
  if (request.includesPendingChanges())
    for (const EntityDescription* e : q.entities) {
      auto c = changed_.find(e);
      if (c != changed_.end() && !c->second.empty()) pending = true;
    }

  const std::size_t limit = request.fetchLimit(), offset = request.fetchOffset();
  if (!pending) {
    if (countOnly) {
      std::int64_t n = 0;
      if (!s->countRows(q, n, error)) return false;
      std::size_t total = static_cast<std::size_t>(n);
      count = total > offset ? total - offset : 0;
      if (limit) count = std::min(count, limit);
      return true;
    }
    // Materialized as they are read: a large fetch never holds all its rows twice.
    const bool read = s->eachRow(q, limit, offset, false, [&](StoredRow& row) { out.push_back(materialize(*entity, row)); },
                                 error);
    if (!read) {
      out.clear();
      return false;
    }
    count = out.size();
    return true;
  }

  // Records changed in memory are judged as they are in memory; every other
  // record as the store has it.
  struct Hit {
    ManagedObject* object;
    std::vector<ns::Value> keys;
  };
  auto order = [](const ManagedObject* o) {
    const ObjectState& st = *o->state_;
    return std::make_pair(st.pk ? st.pk : std::numeric_limits<std::int64_t>::max(), st.serial);
  };
  auto sortHits = [&](std::vector<Hit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
      for (std::size_t i = 0; i < q.sortKeys.size(); ++i) {
        int cmp = compareForSort(a.keys[i], b.keys[i], q.sortKeys[i].collation);
        if (cmp != 0) return q.sortKeys[i].ascending ? cmp < 0 : cmp > 0;
      }
      return order(a.object) < order(b.object);
    });
  };
  auto liveHit = [&](ManagedObject* o) -> std::optional<Hit> {
    if (!o || o->state_->deleted) return std::nullopt;
    if (q.condition) {
      auto v = evaluate(*q.condition, o);
      if (!v || !*v) return std::nullopt;
    }
    Hit hit{o, {}};
    for (const auto& key : q.sortKeys) hit.keys.push_back(*valueAt(o, key.path).value);
    return hit;
  };

  // A count, or a fetch of the first few, of one entity's own rows reads
  // from the store only what can be in the answer: the rows the records
  // changed in memory hide, and the first rows beyond them.
  if (q.joins.empty() && q.entities.size() == 1 && *q.entities.begin() == entity && (countOnly || limit)) {
    std::vector<std::int64_t> hiddenKeys;
    std::vector<Hit> live;
    if (auto c = changed_.find(entity); c != changed_.end())
      for (std::uint64_t serial : c->second) {
        ManagedObject* o = get(serial);
        if (!o) continue;
        if (o->state_->pk) hiddenKeys.push_back(o->state_->pk);
        if (auto hit = liveHit(o)) live.push_back(std::move(*hit));
      }
    if (countOnly) {
      std::int64_t stored = 0;
      std::vector<std::int64_t> hiddenMatching;
      if (!s->countRows(q, stored, error) || !s->keysMatching(q, hiddenKeys, hiddenMatching, error)) return false;
      const std::size_t total = static_cast<std::size_t>(stored) - hiddenMatching.size() + live.size();
      count = total > offset ? total - offset : 0;
      if (limit) count = std::min(count, limit);
      return true;
    }
    std::vector<StoredRow> rows;
    if (!s->fetchRows(q, offset + limit + hiddenKeys.size(), 0, true, rows, error)) return false;
    const std::set<std::int64_t> hidden(hiddenKeys.begin(), hiddenKeys.end());
    std::vector<Hit> hits = std::move(live);
    for (auto& row : rows)
      if (!hidden.count(row.pk)) hits.push_back(Hit{materialize(*entity, row), std::move(row.extras)});
    sortHits(hits);
    const std::size_t begin = std::min(offset, hits.size());
    const std::size_t end = std::min(hits.size(), begin + limit);
    count = end - begin;
    for (std::size_t i = begin; i < end; ++i) out.push_back(hits[i].object);
    return true;
  }

  std::vector<Hit> hits;
  std::set<std::uint64_t> affected;
  if (auto c = changed_.find(entity); c != changed_.end()) affected = c->second;
  // A root whose stored links lead to a record changed in memory may match
  // differently now.
  for (const Join& j : q.joins) {
    auto c = changed_.find(j.entity);
    if (c == changed_.end()) continue;
    std::vector<std::int64_t> keys;
    for (std::uint64_t serial : c->second)
      if (ManagedObject* o = get(serial); o && o->state_->pk) keys.push_back(o->state_->pk);
    if (keys.empty()) continue;
    std::vector<std::int64_t> roots;
    if (!s->rootKeysReaching(q, j.alias, keys, roots, error)) return false;
    loadMissing(*entity, roots);
    for (std::int64_t k : roots)
      if (ManagedObject* o = findStored(*entity, k)) affected.insert(o->state_->serial);
  }
  // With a limit, the stored rows that can still make it are the first ones
  // in the store's order, as many as the page reaches plus one for each
  // record judged in memory instead.
  std::vector<StoredRow> rows;
  if (!s->fetchRows(q, limit ? offset + limit + affected.size() : 0, 0, true, rows, error)) return false;
  std::vector<std::pair<ManagedObject*, std::vector<ns::Value>>> stored;
  for (auto& row : rows) stored.emplace_back(materialize(*entity, row), std::move(row.extras));
  for (auto& [o, keys] : stored)
    if (!affected.count(o->state_->serial)) hits.push_back(Hit{o, std::move(keys)});
  for (std::uint64_t serial : affected)
    if (auto hit = liveHit(get(serial))) hits.push_back(std::move(*hit));
  sortHits(hits);
  std::size_t begin = std::min(offset, hits.size());
  std::size_t end = limit ? std::min(hits.size(), begin + limit) : hits.size();
  count = end - begin;
  if (!countOnly)
    for (std::size_t i = begin; i < end; ++i) out.push_back(hits[i].object);
  return true;
}

std::vector<std::shared_ptr<ManagedObject>> ContextCore::fetch(const FetchRequest& request, ns::ErrorPtr* error) {
  std::vector<ManagedObject*> found;
  std::size_t n = 0;
  ns::ErrorPtr failure;
  std::vector<std::shared_ptr<ManagedObject>> out;
  if (!fetchObjects(request, false, found, n, &failure)) {
    logError("fetch of " + request.entityName() + " failed", failure);
    if (error) *error = failure;
    return out;
  }
  out.reserve(found.size());
  for (ManagedObject* o : found) out.push_back(o->shared_from_this());
  if (error) *error = nullptr;
  return out;
}

std::size_t ContextCore::count(const FetchRequest& request, ns::ErrorPtr* error) {
  std::vector<ManagedObject*> found;
  std::size_t n = 0;
  ns::ErrorPtr failure;
  if (!fetchObjects(request, true, found, n, &failure)) {
    logError("count of " + request.entityName() + " failed", failure);
    if (error) *error = failure;
    return 0;
  }
  if (error) *error = nullptr;
  return n;
}

// ------------------------------------------------------------------ ids

std::shared_ptr<ManagedObject> ContextCore::objectWithID(const ManagedObjectID& id) {
  const ManagedObjectModel* m = model();
  if (id.isNull() || !m) return nullptr;
  const EntityDescription* e = m->entityNamed(id.entityName());
  if (!e) return nullptr;
  if (id.isTemporaryID()) {
    for (std::uint64_t serial : inserted_) {
      ManagedObject* o = get(serial);
      if (o && o->state_->entity == e && o->state_->temporary == id.temporaryNumber()) return o->shared_from_this();
    }
    return nullptr;
  }
  if (id.storeIdentifier() != storeIdentifier()) return nullptr;
  return registerStored(*e, id.primaryKey())->shared_from_this();
}

std::shared_ptr<ManagedObject> ContextCore::existingObjectWithID(const ManagedObjectID& id, ns::ErrorPtr* error) {
  std::shared_ptr<ManagedObject> o = objectWithID(id);
  if (o && (o->state_->inserted || ensureLoaded(o.get()))) {
    if (error) *error = nullptr;
    return o;
  }
  if (o && !o->state_->hasStoredChanges() && !o->state_->touched && !o->state_->deleted) unregister(o.get());
  if (error) *error = makeError(ObjectNotFoundError, "no record " + id.description());
  return nullptr;
}

// ------------------------------------------------------------------ save, rollback, refresh

bool ContextCore::save(ns::ErrorPtr* error) {
  if (error) *error = nullptr;
  if (!hasChanges()) return true;
  auto s = store();
  if (!s) {
    if (error) *error = makeError(NoStoreError, "the context has no store to save to");
    return false;
  }
  auto fail = [&](ns::ErrorPtr e) {
    logError("save failed", e);
    if (error) *error = std::move(e);
    return false;
  };
  // Deny rules first: nothing is written while one refuses.
  for (std::uint64_t serial : std::set<std::uint64_t>(deleted_)) {
    ManagedObject* d = get(serial);
    if (!d) continue;
    for (const auto& r : d->state_->entity->relationships()) {
      if (r->deleteRule() != DeleteRule::Deny) continue;
      for (ManagedObject* t : targetsOf(d, *r))
        if (!t->state_->deleted)
          return fail(makeError(ValidationError, "a " + d->state_->entity->name() + " record cannot be deleted while " +
                                                     r->name() + " still holds records"));
    }
  }

  ChangeSet changes;
  // The context holds every insert throughout: a save may insert thousands.
  std::vector<ManagedObject*> inserts;
  std::vector<std::shared_ptr<ManagedObject>> updates, touchedOnly, deletes;
  inserts.reserve(inserted_.size());
  changes.inserts.reserve(inserted_.size());
  changes.updates.reserve(updated_.size());
  std::size_t links = 0;
  for (std::uint64_t serial : inserted_) {
    ManagedObject* o = get(serial);
    o->state_->insertIndex = static_cast<std::int32_t>(inserts.size());
    links += o->state_->links().size();
    inserts.push_back(o);
  }
  changes.insertLinks.reserve(links);
  auto linkValue = [&](const Link& l) {
    if (!l.serial) return LinkValue::stored(l.pk);
    ManagedObject* t = get(l.serial);
    if (!t) return LinkValue();
    if (t->state_->inserted) return LinkValue::inserted(static_cast<std::size_t>(t->state_->insertIndex));
    return LinkValue::stored(t->state_->pk);
  };
  // A kept value binds as its SQLite form; a transformable one is made into it.
  auto written = [&](const AttributeDescription& a, const ns::Value& v, ns::ErrorPtr* e) -> const ns::Value* {
    if (a.attributeType() != AttributeType::Transformable || v.isNilOrNull()) return &v;
    auto made = sqlValue(a, v, e);
    return made ? &changes.transformed.emplace_back(std::move(*made)) : nullptr;
  };
  for (const auto& o : inserts) {
    const ObjectState& st = *o->state_;
    InsertOp op;
    op.entity = st.entity;
    op.values = &st.values;
    for (const auto& a : st.entity->attributes()) {
      if (a->attributeType() != AttributeType::Transformable) continue;
      ns::ErrorPtr e;
      if (!written(*a, st.values[a->index()], &e)) return fail(e);
    }
    // By key-holding relationship (sideIndex), in the relationships' order.
    for (const Link& link : st.links()) changes.insertLinks.push_back(linkValue(link));
    changes.inserts.push_back(op);
  }
  for (std::uint64_t serial : updated_) {
    ManagedObject* o = get(serial);
    const ObjectState& st = *o->state_;
    if (!st.hasStoredChanges()) {
      touchedOnly.push_back(o->shared_from_this());
      continue;
    }
    UpdateOp op;
    op.entity = st.entity;
    op.pk = st.pk;
    op.expectedVersion = st.version;
    for (const auto& a : st.entity->attributes()) {
      if (!st.valueChanged()[a->index()]) continue;
      ns::ErrorPtr e;
      const ns::Value* v = written(*a, st.values[a->index()], &e);
      if (!v) return fail(e);
      op.attributes.emplace_back(a->index(), v);
    }
    for (const auto& r : st.entity->relationships())
      if (r->storesForeignKey() && st.linkChanged()[r->sideIndex()])
        op.links.emplace_back(r->index(), linkValue(st.link(*r)));
    changes.updates.push_back(std::move(op));
    updates.push_back(o->shared_from_this());
  }
  for (std::uint64_t serial : deleted_) {
    ManagedObject* o = get(serial);
    changes.deletes.push_back(DeleteOp{o->state_->entity, o->state_->pk});
    deletes.push_back(o->shared_from_this());
  }

  SaveOutcome outcome;
  if (!changes.empty()) {
    ns::ErrorPtr e;
    if (!s->save(changes, policy == MergePolicy::Error, outcome, &e)) return fail(e);
    // This context's own writes leave its caches right; another's before
    // them do not.
    if (storeStamp_ != outcome.stampBefore) dropCaches();
    storeStamp_ = outcome.stampAfter;
  }

  // Written: the context now matches the store.
  byKey_.reserve(byKey_.size() + inserts.size());
  for (std::size_t i = 0; i < inserts.size(); ++i) {
    ObjectState& st = *inserts[i]->state_;
    st.pk = outcome.insertedKeys[i];
    st.inserted = false;
    st.temporary = 0;
    st.version = 1;
    byKey_[{st.entity->index(), st.pk}] = st.serial;
  }
  auto commitLinks = [&](ObjectState& st, bool all) {
    const auto links = st.links();
    const auto committedLinks = st.committedLinks();
    const auto linkChanged = st.linkChanged();
    for (std::size_t i = 0; i < links.size(); ++i) {
      if (!all && !linkChanged[i]) continue;
      std::int64_t key = linkKey(links[i]);
      links[i].pk = key;
      committedLinks[i] = key;
      linkChanged[i] = 0;
    }
  };
  for (const auto& o : inserts) {
    ObjectState& st = *o->state_;
    st.forgetCommitted();
    std::ranges::fill(st.valueChanged(), 0);
    commitLinks(st, true);
    st.touched = false;
  }
  std::vector<std::shared_ptr<ManagedObject>> vanished, conflicted;
  std::map<const EntityDescription*, std::set<std::int64_t>> removedKeys;
  for (std::size_t i = 0; i < updates.size(); ++i) {
    ObjectState& st = *updates[i]->state_;
    if (outcome.updatedVersions[i] == 0) {
      ns::Log("cd: a changed " + st.entity->name() + " record was deleted from the store meanwhile; its changes are dropped");
      vanished.push_back(updates[i]);
      removedKeys[st.entity].insert(st.pk);
      continue;
    }
    st.version = outcome.updatedVersions[i];
    std::ranges::fill(st.valueChanged(), 0);
    st.forgetCommitted();
    commitLinks(st, false);
    st.touched = false;
    if (outcome.conflicted[i]) conflicted.push_back(updates[i]);
  }
  for (const auto& o : touchedOnly) o->state_->touched = false;
  for (const auto& o : deletes) removedKeys[o->state_->entity].insert(o->state_->pk);
  inserted_.clear();
  updated_.clear();
  deleted_.clear();
  changed_.clear();
  for (const auto& o : deletes) unregister(o.get());
  for (const auto& o : vanished) unregister(o.get());

  // Merged rows: the properties this context did not change come from the store.
  for (const auto& o : conflicted) {
    std::vector<StoredRow> rows;
    ns::ErrorPtr e;
    if (s->loadRows(*o->state_->entity, {o->state_->pk}, rows, &e) && !rows.empty())
      applyRow(o.get(), rows.front(), false);
  }
  if (!removedKeys.empty()) {
    // The store cleared every link to a deleted row; so does memory.
    objects_.forEach([&](const std::shared_ptr<ManagedObject>& object) {
      ObjectState& st = *object->state_;
      if (st.fault) return;
      for (const auto& r : st.entity->relationships()) {
        if (!r->storesForeignKey()) continue;
        Link& l = st.link(*r);
        bool gone = l.serial ? get(l.serial) == nullptr : (l.pk && removedKeys[r->destinationEntity()].count(l.pk));
        if (gone) {
          l = Link();
          st.committedLinks()[r->sideIndex()] = 0;
          st.linkChanged()[r->sideIndex()] = 0;
        }
      }
    });
    dropCaches();
  }
  if (!saveObservers.empty() && !changes.empty()) {
    ManagedObjectContext::SavedChanges saved;
    saved.inserted.reserve(inserts.size());
    for (ManagedObject* o : inserts) saved.inserted.push_back(o->shared_from_this());
    saved.deleted = std::move(deletes);
    saved.deleted.insert(saved.deleted.end(), vanished.begin(), vanished.end());
    for (auto& o : updates)
      if (o->state_->registered) saved.updated.push_back(std::move(o));
    saved.stampBefore = outcome.stampBefore;
    saved.stampAfter = outcome.stampAfter;
    for (const auto& [token, observer] : std::map(saveObservers)) observer(saved);
  }
  return true;
}

void ContextCore::rollback() {
  for (std::uint64_t serial : std::set<std::uint64_t>(inserted_))
    if (ManagedObject* o = get(serial)) unregister(o);
  std::set<std::uint64_t> touchedObjects = updated_;
  touchedObjects.insert(deleted_.begin(), deleted_.end());
  for (std::uint64_t serial : touchedObjects) {
    ManagedObject* o = get(serial);
    if (!o) continue;
    ObjectState& st = *o->state_;
    if (st.committed)
      for (auto& [index, stored] : *st.committed) st.values.set(index, std::move(stored));
    st.forgetCommitted();
    std::ranges::fill(st.valueChanged(), 0);
    const auto links = st.links();
    const auto committedLinks = st.committedLinks();
    for (std::size_t i = 0; i < links.size(); ++i) links[i] = Link{committedLinks[i], 0};
    std::ranges::fill(st.linkChanged(), 0);
    st.deleted = false;
    st.touched = false;
  }
  inserted_.clear();
  updated_.clear();
  deleted_.clear();
  changed_.clear();
  dropCaches();
}

void ContextCore::refresh(ManagedObject* o, bool mergeChanges) {
  if (!o || o->core_.get() != this) return;
  ObjectState& st = *o->state_;
  if (!st.registered || st.inserted) return;
  auto s = store();
  if (!s) return;
  followStore();
  std::vector<StoredRow> rows;
  ns::ErrorPtr error;
  if (!s->loadRows(*st.entity, {st.pk}, rows, &error)) {
    logError("cannot refresh " + st.entity->name(), error);
    return;
  }
  if (rows.empty()) {
    st.fault = false;
    st.missing = true;
    if (!mergeChanges) {
      st.values.clear();
      st.forgetCommitted();
      std::ranges::fill(st.valueChanged(), 0);
      std::ranges::fill(st.linkChanged(), 0);
      st.touched = false;
    }
    st.forgetRelated();
    settle(o);
    return;
  }
  applyRow(o, rows.front(), mergeChanges);
}

void ContextCore::refreshAll() {
  std::map<const EntityDescription*, std::vector<std::int64_t>> keys;
  objects_.forEach([&](const std::shared_ptr<ManagedObject>& object) {
    const ObjectState& st = *object->state_;
    if (!st.inserted && !st.fault) keys[st.entity].push_back(st.pk);
  });

  auto s = store();
  if (!s) return;
  for (auto& [entity, list] : keys) {
    std::vector<StoredRow> rows;
    ns::ErrorPtr error;
    if (!s->loadRows(*entity, list, rows, &error)) {
      logError("cannot refresh " + entity->name(), error);
      continue;
    }
    std::set<std::int64_t> found;
    for (const auto& row : rows) {
      found.insert(row.pk);
      if (ManagedObject* o = findStored(*entity, row.pk)) applyRow(o, row, true);
    }
    for (std::int64_t k : list)
      if (!found.count(k))
        if (ManagedObject* o = findStored(*entity, k)) o->state_->missing = true;
  }
  dropCaches();
}

}  // namespace cd::detail
